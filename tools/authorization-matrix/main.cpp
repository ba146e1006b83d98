// Builds the "AuthorizationMatrix" record file from its readable table.
//   ostrel-authorization-matrix <table> <record file>
// The table holds "ProtocolVersion <n>" and one line "<role> <name> <hex mask>" per role,
// in role order; blank lines and lines starting with '#' are skipped.

#include "communication/AuthorizationMatrix.h"

#include <QCoreApplication>
#include <QFile>
#include <QRegularExpression>
#include <QSaveFile>
#include <QTextStream>

namespace {

// Fills matrix from the table at path; on the first unreadable line, or when the version or some
// roles are missing, it sets error and returns false with matrix partly filled.
bool readTable(const QString &path, AuthorizationMatrix &matrix, QString &error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        error = QStringLiteral("cannot read %1").arg(path);
        return false;
    }
    const QRegularExpression blanks(QStringLiteral("\\s+"));
    // nextRole counts the masks stored so far and is also the role number a mask line must carry
    // to be stored.
    int nextRole = 0;
    bool versionSeen = false;
    int lineNumber = 0;
    QTextStream in(&file);
    while (!in.atEnd()) {
        // Counted before blank and comment lines are skipped, so error messages give the line's
        // real position in the file.
        ++lineNumber;
        const QString line = in.readLine().trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        // Splitting on runs of whitespace lets columns be aligned with several spaces or tabs.
        const QStringList parts = line.split(blanks);
        bool ok = false;
        if (parts.size() == 2 && parts.at(0) == QLatin1String("ProtocolVersion")) {
            // A later ProtocolVersion line overwrites an earlier one.
            matrix.ProtocolVersion = parts.at(1).toInt(&ok);
            versionSeen = ok;
        } else if (parts.size() == 3 && parts.at(0).toInt(&ok) == nextRole && ok
                   && nextRole < AuthorizationMatrix::RoleCount) {
            // The name column is not used; the mask is read as unsigned hex and cast to qint64, so
            // ffffffffffffffff is stored as -1.
            matrix.Masks[size_t(nextRole)] = qint64(parts.at(2).toULongLong(&ok, 16));
            ++nextRole;
        }
        // ok stays false for lines of any other shape, so such a line stops the run with the file
        // name and line number.
        if (!ok) {
            error = QStringLiteral("%1:%2: cannot read \"%3\"").arg(path).arg(lineNumber).arg(line);
            return false;
        }
    }
    // Checked after the loop, so the version line may stand anywhere in the table.
    if (!versionSeen || nextRole != AuthorizationMatrix::RoleCount) {
        error = QStringLiteral("%1: needs ProtocolVersion and %2 roles, found %3")
                    .arg(path)
                    .arg(AuthorizationMatrix::RoleCount)
                    .arg(nextRole);
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    // Exit status 2 marks a usage error, 1 a read or write failure.
    if (args.size() != 3) {
        QTextStream(stderr) << "usage: ostrel-authorization-matrix <table> <record file>\n";
        return 2;
    }
    AuthorizationMatrix matrix;
    QString error;
    if (!readTable(args.at(1), matrix, error)) {
        QTextStream(stderr) << error << '\n';
        return 1;
    }
    // QSaveFile writes to a temporary file and replaces the record file only on commit, so a
    // failed run leaves an existing record file as it was.
    QSaveFile out(args.at(2));
    if (!out.open(QIODevice::WriteOnly) || out.write(matrix.toByteArray()) < 0 || !out.commit()) {
        QTextStream(stderr) << "cannot write " << args.at(2) << '\n';
        return 1;
    }
    return 0;
}
