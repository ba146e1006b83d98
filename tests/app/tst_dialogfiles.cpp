/*
 * Scans every .qml and .js file under the Gui source folder for showDialog calls, collects each
 * quoted name in a call's first argument, and requires a Dialogs/<name>.qml file both on disk and
 * listed in qml.qrc. Names in kComingWithTheirModules are exempt, and the failure message lists
 * the missing names.
 */
#include "TestMain.h"

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QSet>

namespace {

const QString kGui = QStringLiteral(OSTREL_SOURCE_DIR "/Gui");

// Dialogs the frame already opens for modules that join the application later; each
// leaves this list when its module brings its document.
const QSet<QString> kComingWithTheirModules = {
    QStringLiteral("SaveCopyChangesDialog"),
};

QString readAll(const QString &path)
{
    QFile file(path);
    // An unreadable file yields an empty string, so an unreadable qml.qrc makes every dialog count
    // as missing.
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

} // namespace

class TestDialogFiles : public QObject
{
    Q_OBJECT

private slots:
    void everyShownDialogHasItsDocument()
    {
        // Captures up to the first comma or closing parenthesis, so showDialog(c ? "A" : "B", x)
        // yields both A and B.
        const QRegularExpression call(QStringLiteral("showDialog\\(([^,)]*)"));
        const QRegularExpression name(QStringLiteral("\"([A-Za-z0-9]+)\""));
        const QString resources = readAll(kGui + QStringLiteral("/qml.qrc"));
        QSet<QString> shown;
        QDirIterator it(kGui, {QStringLiteral("*.qml"), QStringLiteral("*.js")}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString text = readAll(it.next());
            for (auto calls = call.globalMatch(text); calls.hasNext();) {
                const QString arguments = calls.next().captured(1);
                for (auto names = name.globalMatch(arguments); names.hasNext();)
                    shown << names.next().captured(1);
            }
        }
        // Keeps the test from passing with nothing checked when the scan finds no calls.
        QVERIFY(shown.contains(QStringLiteral("InfoDialog")));
        QStringList missing;
        for (const QString &dialog : qAsConst(shown)) {
            const QString document = QStringLiteral("Dialogs/") + dialog + QStringLiteral(".qml");
            const bool present = QFile::exists(kGui + QLatin1Char('/') + document)
                && resources.contains(QStringLiteral("<file>") + document
                                      + QStringLiteral("</file>"));
            if (!present && !kComingWithTheirModules.contains(dialog))
                missing << dialog;
        }
        QVERIFY2(missing.isEmpty(), qPrintable(missing.join(QStringLiteral(", "))));
    }
};

OSTREL_TEST_MAIN(TestDialogFiles)
#include "tst_dialogfiles.moc"
