/*
 * Checks that the HTML help and legal pages compiled into the resources are copied to an
 * owner-only folder under the session's runtime folder, and how the service turns platform,
 * language and page names into file URLs. One case walks the whole resource tree and matches each
 * copy byte for byte and by mode. Another points XDG_RUNTIME_DIR at a folder with a loose mode or
 * a foreign owner and expects the root to follow Qt's own checked runtime location instead. The
 * URL cases build the service on a fixed root, so the addresses can be compared as plain strings.
 */
#include "TestMain.h"
#include "core/HtmlService.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QUrl>

#include <sys/stat.h>
#include <unistd.h>

class TestHtmlService : public QObject
{
    Q_OBJECT

private slots:
    void copiesAFreshOwnerOnlyTree()
    {
        HtmlService service;
        const QString root = service.rootFolder();
        QVERIFY(root.startsWith(qEnvironmentVariable("XDG_RUNTIME_DIR")));
        QVERIFY(!root.startsWith(QDir::tempPath() + QStringLiteral("/KelvroOstrel")));
        QVERIFY(service.copyHtmlResources());
        QFile stale(root + QStringLiteral("/stale.html"));
        QVERIFY(stale.open(QIODevice::WriteOnly));
        stale.close();

        // A file planted after the first copy must be gone after the second, so each copy starts
        // from an empty tree rather than merging into the old one.
        QVERIFY(service.copyHtmlResources());
        QVERIFY(!QFile::exists(stale.fileName()));
        const QStringList pages = {"/Help/Windows/English/Copy.html",
                                   "/Help/Windows/Deutsch/Chrono.html",
                                   "/Legal/Deutsch/PrivacyPolicy.html",
                                   "/Legal/English/GTC.html",
                                   "/style.css",
                                   "/fonts/OpenSans-Regular.ttf"};
        for (const QString &page : pages)
            QVERIFY2(QFileInfo(root + page).size() > 0, qPrintable(page));
        // The root must be 0700. In the walk below, each subfolder must also be 0700 and each file
        // 0600.
        QCOMPARE(TestEnvironment::modeOf(root), 0700);
        // Every page, picture and font as compiled in, owner-only.
        int files = 0;
        QDirIterator it(QStringLiteral(":/Resources/Html"),
                        QDir::Dirs | QDir::Files | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString source = it.next();
            // Dropping the 16 characters of ":/Resources/Html" maps ":/Resources/Html/style.css"
            // to root + "/style.css".
            const QString target = root + source.mid(16);
            if (it.fileInfo().isDir()) {
                QCOMPARE(TestEnvironment::modeOf(target), 0700);
                continue;
            }
            ++files;
            QFile resource(source);
            QFile copy(target);
            QVERIFY(resource.open(QIODevice::ReadOnly));
            QVERIFY2(copy.open(QIODevice::ReadOnly), qPrintable(target));
            QCOMPARE(copy.readAll(), resource.readAll());
            QCOMPARE(TestEnvironment::modeOf(target), 0600);
        }
        // The walk must meet at least as many files as the six pages checked by name, so an empty
        // resource tree cannot pass.
        QVERIFY(files >= pages.size());
        QVERIFY(service.getHtmlFromFile(root + pages.first()).contains(QLatin1String("<h1>")));
        QCOMPARE(service.getHtmlFromFile(root + QStringLiteral("/missing.html")), QString());
    }

    // The session's runtime folder is taken only as Qt checks it: owned by us, mode 0700.
    void unsafeRuntimeFolderIsNotUsed_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("foreignOwner");
        QTest::newRow("open to all") << 0777 << false;
        QTest::newRow("open to the group") << 0770 << false;
        // The mode is fine here and only the owner is wrong. That needs chown to another user's
        // id, which only root can do.
        QTest::newRow("owned by another user") << 0700 << true;
    }

    void unsafeRuntimeFolderIsNotUsed()
    {
        QFETCH(int, mode);
        QFETCH(bool, foreignOwner);
        const QByteArray sessionRuntime = qgetenv("XDG_RUNTIME_DIR");
        const QString unsafe = QDir::homePath() + QStringLiteral("/unsafe-runtime");
        QDir(unsafe).removeRecursively();
        QVERIFY(QDir().mkpath(unsafe));
        const QByteArray path = QFile::encodeName(unsafe);
        QCOMPARE(::chmod(path.constData(), mode_t(mode)), 0);
        if (foreignOwner && ::chown(path.constData(), 65534, 65534) != 0)
            QSKIP("only root can give a folder to another user");
        // Only the environment changes. Both HtmlService and QStandardPaths read it while it
        // points at the loose folder.
        qputenv("XDG_RUNTIME_DIR", path);

        const QString root = HtmlService().rootFolder();
        const QString checked = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
        // When Qt rejects the runtime folder and returns an empty path, the service must fall back
        // to a subfolder of the generic cache location.
        const QString expected = checked.isEmpty()
            ? QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation)
                + QStringLiteral("/Ostrel")
            : checked;
        // The variable is restored before any check because a failing QCOMPARE returns from the
        // test. That would leave it pointing at the loose folder for later cases.
        qputenv("XDG_RUNTIME_DIR", sessionRuntime);

        QVERIFY2(!root.startsWith(unsafe), qPrintable(root));
        QCOMPARE(root, expected + QStringLiteral("/KelvroOstrel_Html"));
        QCOMPARE(TestEnvironment::modeOf(unsafe), mode);
        // Whatever location Qt handed back must be owner-only and owned by the effective user.
        if (!checked.isEmpty()) {
            QCOMPARE(TestEnvironment::modeOf(checked), 0700);
            QCOMPARE(QFileInfo(checked).ownerId(), uint(::geteuid()));
        }
    }

    void addresses_data()
    {
        QTest::addColumn<QString>("platform");
        QTest::addColumn<QString>("expectedFolder");
        // Only the exact lower-case "ios" selects the iOS help folder. Any other value, including
        // "iOS" and an empty string, falls back to Windows.
        QTest::newRow("ios") << "ios"
                             << "iOS";
        QTest::newRow("iOS spelled otherwise") << "iOS"
                                               << "Windows";
        QTest::newRow("linux") << "linux"
                               << "Windows";
        QTest::newRow("empty") << ""
                               << "Windows";
    }

    void addresses()
    {
        QFETCH(QString, platform);
        QFETCH(QString, expectedFolder);
        HtmlService service(nullptr, QStringLiteral("/run/user/1000/KelvroOstrel_Html"));
        QCOMPARE(service.getUrlForHelp(platform, "English", "Copy"),
                 "file:///run/user/1000/KelvroOstrel_Html/Help/" + expectedFolder
                     + "/English/Copy.html");
        QCOMPARE(service.getUrlForGTC("Deutsch"),
                 QStringLiteral("file:///run/user/1000/KelvroOstrel_Html/Legal/Deutsch/GTC.html"));
        QCOMPARE(
            QUrl(service.getUrlForPrivacy("English")).toLocalFile(),
            QStringLiteral("/run/user/1000/KelvroOstrel_Html/Legal/English/PrivacyPolicy.html"));
        // A language or page name that climbs out with ".." yields about:blank instead of a file
        // URL.
        QCOMPARE(service.getUrlForImprint("../../etc"), QStringLiteral("about:blank"));
        QCOMPARE(service.getUrlForHelp(platform, "English", "../Copy"),
                 QStringLiteral("about:blank"));
    }
};

OSTREL_TEST_MAIN(TestHtmlService)
#include "tst_htmlservice.moc"
