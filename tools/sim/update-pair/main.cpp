// Builds a demo device-software pair for the stand-in server.
//   ostrel-sim-update-pair <readable description> <folder> <base name> <container bytes> <seed>
// The readable description is an INI file in UTF-8; it is written again as "<base name>.esb"
// the way Qt writes INI files without a codec, which is how the application reads them:
// every character beyond ASCII as a "\x" escape. "<base name>.esc" gets the given number of
// bytes from a fixed-seed generator, so every build makes the same container.

#include <QCoreApplication>
#include <QDir>
#include <QSaveFile>
#include <QSettings>
#include <QTextStream>

#include <random>

namespace {

bool writeDescription(const QString &source, const QString &target, QString &error)
{
    QSettings in(source, QSettings::IniFormat);
    in.setIniCodec("UTF-8");
    if (in.status() != QSettings::NoError || in.allKeys().isEmpty()) {
        error = QStringLiteral("cannot read %1").arg(source);
        return false;
    }
    QFile::remove(target);
    QSettings out(target, QSettings::IniFormat);
    for (const QString &key : in.allKeys())
        out.setValue(key, in.value(key).toString());
    out.sync();
    if (out.status() != QSettings::NoError) {
        error = QStringLiteral("cannot write %1").arg(target);
        return false;
    }
    return true;
}

bool writeContainer(const QString &target, qint64 size, quint32 seed, QString &error)
{
    QSaveFile file(target);
    if (!file.open(QIODevice::WriteOnly)) {
        error = QStringLiteral("cannot write %1").arg(target);
        return false;
    }
    // The engine's output is fixed by the standard for a given seed.
    std::mt19937 engine(seed);
    QByteArray block(65536, '\0');
    for (qint64 written = 0; written < size;) {
        const int count = int(qMin<qint64>(block.size(), size - written));
        for (int i = 0; i < count; ++i)
            block[i] = char(engine() & 0xFF);
        file.write(block.constData(), count);
        written += count;
    }
    if (!file.commit()) {
        error = QStringLiteral("cannot write %1").arg(target);
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    QTextStream err(stderr);
    bool sizeOk = false;
    bool seedOk = false;
    const qint64 size = args.value(4).toLongLong(&sizeOk);
    const quint32 seed = args.value(5).toUInt(&seedOk);
    if (args.size() != 6 || !sizeOk || !seedOk || size < 0) {
        err << "usage: ostrel-sim-update-pair <description> <folder> <base name> <bytes> <seed>\n";
        return 2;
    }
    const QString folder = args.at(2);
    const QString base = args.at(3);
    QString error;
    if (!QDir().mkpath(folder)
        || !writeDescription(args.at(1), folder + QLatin1Char('/') + base + QStringLiteral(".esb"),
                             error)
        || !writeContainer(folder + QLatin1Char('/') + base + QStringLiteral(".esc"), size, seed,
                           error)) {
        err << (error.isEmpty() ? QStringLiteral("cannot create %1").arg(folder) : error) << '\n';
        return 1;
    }
    return 0;
}
