/*
 * Qt Test case that starts the whole application through Manager against two peers on closed
 * ports, waits for the QML main window, and then drives it the way a user or the QML code would.
 * Pages are switched through the main view controller. Dialogs are opened and closed by calling
 * the QML dialogLoader's showDialog and closeDialog functions. Items are found by objectName and
 * clicked at their centre. One Manager and one window are shared by every slot: they are built in
 * initTestCase and torn down in cleanupTestCase. Each test first clears the QmlProblems list, and
 * cleanup fails that test if QML added anything to it.
 */
#include "PeerSettings.h"
#include "QmlProblems.h"
#include "TestMain.h"
#include "TestTime.h"
#include "app/Manager.h"
#include "chrono/ChronoViewController.h"
#include "communication/AuthorizationMatrix.h"
#include "core/FileSystem.h"
#include "core/MainViewController.h"
#include "core/SettingsService.h"

#include <QQmlContext>
#include <QQmlProperty>
#include <QQuickItem>
#include <QQuickWindow>

// Qt Test runs the private slots in declaration order, so language, page and dialog state carry
// over between tests; most tests therefore set the language and page they need before acting.
class TestMainWindow : public QObject
{
    Q_OBJECT

private:
    // Returns the first root object of the engine as a window, or null while no root exists or
    // when the root is not a QQuickWindow; initTestCase polls this until the QML has loaded.
    QQuickWindow *window() const
    {
        const QList<QObject *> roots = m_manager->engine().rootObjects();
        return roots.isEmpty() ? nullptr : qobject_cast<QQuickWindow *>(roots.first());
    }

    // Delegates of views have no QObject parent, so the item tree is searched as well.
    static QObject *findItem(QQuickItem *item, const QString &name)
    {
        // Depth-first pre-order search that returns the first item with the name, so with
        // duplicate names the one nearest the top of the tree and earliest among its siblings
        // wins.
        if (item->objectName() == name)
            return item;
        const QList<QQuickItem *> children = item->childItems();
        for (QQuickItem *child : children) {
            if (QObject *found = findItem(child, name))
                return found;
        }
        return nullptr;
    }

    // Searches the QObject child tree first and falls back to the visual item tree; returns null
    // if neither holds the name. It needs a loaded window, so it may only be used after
    // initTestCase.
    QObject *find(const char *name) const
    {
        if (QObject *object = window()->findChild<QObject *>(QLatin1String(name)))
            return object;
        return findItem(window()->contentItem(), QLatin1String(name));
    }

    // The loader's dialog property holds the name passed to showDialog, and its item property
    // holds the loaded dialog object, which is null once the dialog is closed; the tests rely on
    // that null to check closing.
    QString openDialog() const { return find("dialogLoader")->property("dialog").toString(); }
    QObject *dialogItem() const
    {
        return find("dialogLoader")->property("item").value<QObject *>();
    }

    // Arguments go in as QVariant because the QML functions are untyped JavaScript functions; a
    // default QVariant reaches them as an undefined-like value.
    void showDialog(const QString &name, const QVariant &parameters = QVariant())
    {
        QMetaObject::invokeMethod(find("dialogLoader"), "showDialog", Q_ARG(QVariant, name),
                                  Q_ARG(QVariant, parameters));
    }

    // Same calling convention as showDialog; tests pass false or true for accepted, or nothing.
    void closeDialog(const QVariant &accepted = QVariant(), const QVariant &result = QVariant())
    {
        QMetaObject::invokeMethod(find("dialogLoader"), "closeDialog", Q_ARG(QVariant, accepted),
                                  Q_ARG(QVariant, result));
    }

    // The item must exist and be visible, or the click would land on something else.
    void click(const char *name)
    {
        auto *item = qobject_cast<QQuickItem *>(find(name));
        QVERIFY2(item && item->isVisible(), name);
        // mouseClick on the window takes window coordinates, so the item's own centre is mapped to
        // the scene: an item of 40 by 20 whose top left sits at scene (100, 50) is clicked at
        // (120, 60).
        const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
        QTest::mouseClick(window(), Qt::LeftButton, Qt::NoModifier, centre.toPoint());
    }

    void setPage(int page) { m_manager->mainViewController().setCurrentPageAsInt(page); }

    // Both peers are down: the window loads once the first attempt to reach the server fails.
    std::unique_ptr<PeerSettings> m_peers;
    // Declared after m_peers, so it is destroyed first and the peer settings outlive the manager.
    std::unique_ptr<Manager> m_manager;

private slots:
    // Both peers use closed ports, so every connection attempt fails and the window comes up
    // through the failure path.
    void initTestCase()
    {
        QmlProblems::install();
        m_peers = std::make_unique<PeerSettings>(PeerSettings::closedPort(),
                                                 PeerSettings::closedPort(), 600000);
        m_manager = std::make_unique<Manager>(nullptr, m_peers->settings());
        m_manager->initialize();
        m_manager->startConnections();
        QTRY_VERIFY_WITH_TIMEOUT(window() != nullptr, TestTime::guard(10000));
        QCOMPARE(window()->title(), QStringLiteral("Ostrel"));
        const int screenWidth = m_manager->mainViewController().availableScreenWidth();
        // The window is 1100 wide unless the screen is narrower: a 1000-pixel screen gives 900,
        // and a 1920-pixel screen gives 1100.
        QCOMPARE(window()->width(), screenWidth < 1100 ? screenWidth - 100 : 1100);
    }

    // Clearing here makes each test answer only for the QML problems it causes itself.
    void init() { QmlProblems::list().clear(); }

    void cleanup()
    {
        // A failed check in cleanup is counted against the test that just ran, with every
        // collected message in the failure text.
        QVERIFY2(QmlProblems::list().isEmpty(), qPrintable(QmlProblems::list().join('\n')));
    }

    void cleanupTestCase()
    {
        // Leftovers are cleared first so that only problems raised while the manager and engine
        // are torn down fail this step.
        QmlProblems::list().clear();
        m_manager.reset();
        QVERIFY2(QmlProblems::list().isEmpty(), qPrintable(QmlProblems::list().join('\n')));
    }

    // Page numbers map to modules: 0 login, 1 chrono, 2 contact, 3 copy, 4 update. Pages 5 and 66
    // expect an empty source and the module name "-".
    void everyPageValue_data()
    {
        QTest::addColumn<int>("page");
        QTest::addColumn<QString>("document");
        QTest::addColumn<QString>("moduleName");
        QTest::newRow("login") << 0 << "qrc:/Gui/Pages/LogInPage.qml"
                               << "";
        QTest::newRow("chrono") << 1 << "qrc:/Gui/Pages/ChronoPage.qml"
                                << "Chrono";
        QTest::newRow("contact") << 2 << "qrc:/Gui/Pages/ContactPage.qml"
                                 << "Contact";
        QTest::newRow("copy") << 3 << "qrc:/Gui/Pages/CopyPage.qml"
                              << "Copy";
        QTest::newRow("update") << 4 << "qrc:/Gui/Pages/UpdatePage.qml"
                                << "Update";
        QTest::newRow("close") << 5 << ""
                               << "-";
        QTest::newRow("forced rebuild") << 66 << ""
                                        << "-";
    }

    void everyPageValue()
    {
        QFETCH(int, page);
        QFETCH(QString, document);
        QFETCH(QString, moduleName);
        setPage(page);
        QObject *loader = find("moduleLoader");
        QCOMPARE(loader->property("source").toUrl().toString(), document);
        QCOMPARE(loader->property("moduleName").toString(), moduleName);
        // The loader must hold an item exactly when a source document is expected, so rows 5 and
        // 66 check that nothing is loaded.
        QCOMPARE(loader->property("item").value<QObject *>() != nullptr, !document.isEmpty());
    }

    // The web view's dialog is opened by the web engine test.
    void everyFrameDialog_data()
    {
        // Rows are named after the page and the dialog. The parameters column carries whatever
        // shape each dialog expects, or an invalid QVariant when it takes none.
        QTest::addColumn<int>("page");
        QTest::addColumn<QString>("dialog");
        QTest::addColumn<QVariant>("parameters");
        // Dialogs reachable from every frame are listed for both login (0) and copy (3): five
        // without parameters plus InformationDialog, which takes a header and a text. That makes
        // twelve rows.
        for (int page : {0, 3}) {
            const QByteArray where = page == 0 ? "login: " : "copy: ";
            for (const char *name :
                 {"InfoDialog", "LanguageDialog", "UserDialog", "ModuleDialog", "LogDialog"})
                QTest::newRow(where + name) << page << QString::fromLatin1(name) << QVariant();
            QTest::newRow(where + "InformationDialog")
                << page << "InformationDialog"
                << QVariant(QVariantList{QStringLiteral("Header"), QStringLiteral("Text")});
        }
        // The number 6 is an error code; loginDialogParameters shows it becomes the German message
        // for no answer from the server.
        QTest::newRow("login: LoginErrorDialog") << 0 << "LoginErrorDialog" << QVariant(6);
        QTest::newRow("login: NewLoginProcedureDialog")
            << 0 << "NewLoginProcedureDialog" << QVariant();
        QTest::newRow("login: ExternalLinkDialog")
            << 0 << "ExternalLinkDialog" << QVariant(QStringLiteral("https://example.org/"));
        QTest::newRow("copy: ReloginPromptDialog")
            << 3 << "ReloginPromptDialog" << QVariant(QVariantList{3});
        QTest::newRow("login: MigrationDialog") << 0 << "MigrationDialog" << QVariant();
        QTest::newRow("login: MigrationSelectUserDialog")
            << 0 << "MigrationSelectUserDialog" << QVariant(true);
        QTest::newRow("login: MigrationProgressDialog")
            << 0 << "MigrationProgressDialog" << QVariant();
        for (const char *name :
             {"BubbleDialogKelvroServerConnection", "BubbleDialogQuilo3Connection",
              "ServerConnectionDialog", "Quilo3ConnectionDialog"})
            QTest::newRow(QByteArray("copy: ") + name)
                << 3 << QString::fromLatin1(name) << QVariant();
        // SyncErrorDialog takes a list of cause, category and last file name, in that order, as
        // synchronizationDialogs checks property by property.
        QTest::newRow("copy: SyncErrorDialog, time-out")
            << 3 << "SyncErrorDialog"
            << QVariant(QVariantList{0, 2, QStringLiteral("FILE_SERVICECENTER")});
        QTest::newRow("copy: SyncErrorDialog, cancelled")
            << 3 << "SyncErrorDialog" << QVariant(QVariantList{1, 0, QString()});
        for (const char *name : {"ContactProgressDialog", "ContactSortDialog"})
            QTest::newRow(QByteArray("contact: ") + name)
                << 2 << QString::fromLatin1(name) << QVariant();
        QTest::newRow("contact: BubbleDialogOutbox")
            << 2 << "BubbleDialogOutbox" << QVariant(QVariantList{400, 500});
        QTest::newRow("contact: CancelEditDialog")
            << 2 << "CancelEditDialog" << QVariant(QStringLiteral("ContactMailPage"));
    }

    // The contact page's form opens over the page while the controller asks for it.
    void contactMailFormLoads()
    {
        // The form loader exists on the contact page but stays empty until the contact controller
        // asks for the mail page.
        setPage(2);
        QObject *formLoader = find("mailFormLoader");
        QVERIFY(formLoader != nullptr);
        QVERIFY(formLoader->property("item").value<QObject *>() == nullptr);
        m_manager->contactViewController().setShowMailPage(true);
        // QTRY polls while processing events, so the check passes even if the load completes some
        // event-loop iterations later.
        QTRY_VERIFY(formLoader->property("item").value<QObject *>() != nullptr);
        QObject *form = formLoader->property("item").value<QObject *>();
        QCOMPARE(form->property("formState").toString(), QStringLiteral("outboxIdleIncomplete"));
        m_manager->contactViewController().setShowMailPage(false);
        QTRY_VERIFY(formLoader->property("item").value<QObject *>() == nullptr);
        // Leaves the window on the copy page.
        setPage(3);
    }

    // What the dialog loader hands the login page's dialogs.
    void loginDialogParameters()
    {
        // Two user folders are created so the migration choice has exactly two names to offer
        // (checked below). The concatenation assumes the returned path ends with a separator. The
        // folders are removed at the end.
        const QString users = FileSystem::getUsersFolderPath();
        QVERIFY(QDir().mkpath(users + QStringLiteral("first@demo.test")));
        QVERIFY(QDir().mkpath(users + QStringLiteral("second@demo.test")));
        m_manager->settingsService().setLanguage(QStringLiteral("Deutsch"));
        setPage(0);

        // The German text checked next follows from the language set above.
        showDialog(QStringLiteral("LoginErrorDialog"), 6);
        QCOMPARE(dialogItem()
                     ->findChild<QObject *>(QStringLiteral("loginErrorBox"))
                     ->property("message")
                     .toString(),
                 QStringLiteral("Keine Antwort vom Server."));
        showDialog(QStringLiteral("ExternalLinkDialog"), QStringLiteral("https://example.org/"));
        QCOMPARE(dialogItem()->property("navigateToUrl").toString(),
                 QStringLiteral("https://example.org/"));
        for (const char *name : {"MigrationDialog", "MigrationProgressDialog"}) {
            showDialog(QLatin1String(name));
            QCOMPARE(dialogItem()->property("closeWhenBackgroundClicked").toBool(), false);
        }
        // true and false are passed as the retry flag, which the dialog exposes as isRetry.
        showDialog(QStringLiteral("MigrationSelectUserDialog"), true);
        QObject *item = dialogItem();
        QCOMPARE(item->property("isRetry").toBool(), true);
        QCOMPARE(item->property("closeWhenBackgroundClicked").toBool(), false);
        QCOMPARE(item->property("userNames").value<QObject *>()->property("count").toInt(), 2);
        showDialog(QStringLiteral("MigrationSelectUserDialog"), false);
        QCOMPARE(dialogItem()->property("isRetry").toBool(), false);
        // Closing the choice without a choice skips the takeover.
        QSignalSpy skipped(&m_manager->loginViewController(),
                           &LoginViewController::userDataMigrationFinished);
        closeDialog(false);
        // Closing without a choice emits the signal once, with true as its first argument.
        QCOMPARE(skipped.count(), 1);
        QCOMPARE(skipped.first().first().toBool(), true);
        QDir(users).removeRecursively();
    }

    // The run's three values reach the error dialog, and the status icons open the bubbles.
    void synchronizationDialogs()
    {
        // The QML reaches these services through context properties, so the test checks that they
        // are the manager's own instances.
        const QQmlContext *context = m_manager->engine().rootContext();
        QCOMPARE(context->contextProperty(QStringLiteral("NetworkService")).value<QObject *>(),
                 &m_manager->networkService());
        QCOMPARE(
            context->contextProperty(QStringLiteral("MenubarViewController")).value<QObject *>(),
            &m_manager->menubarViewController());
        m_manager->settingsService().setLanguage(QStringLiteral("Deutsch"));
        setPage(3);
        showDialog(QStringLiteral("SyncErrorDialog"),
                   QVariantList{0, 5, QStringLiteral("Q3_FW_0815.xml")});
        QObject *item = dialogItem();
        QCOMPARE(item->property("cause").toInt(), 0);
        QCOMPARE(item->property("category").toInt(), 5);
        QCOMPARE(item->property("lastFile").toString(), QStringLiteral("Q3_FW_0815.xml"));
        closeDialog(true);

        // Each pair is a status icon's objectName and the bubble dialog name that clicking it must
        // open.
        const std::pair<const char *, const char *> icons[]
            = {{"serverStatusIcon", "BubbleDialogKelvroServerConnection"},
               {"generatorStatusIcon", "BubbleDialogQuilo3Connection"}};
        for (const auto &[icon, bubble] : icons) {
            click(icon);
            QCOMPARE(openDialog(), QLatin1String(bubble));
            QVERIFY(dialogItem() != nullptr);
            // The bubbles read the published network status: neither peer is up here.
            QObject *line = dialogItem()->findChild<QObject *>(QStringLiteral("connectionLine"));
            QVERIFY(line);
            QVERIFY2(
                line->property("text").toString().startsWith(QStringLiteral("Nicht verbunden")),
                qPrintable(line->property("text").toString()));
            // A click on the shade around it closes it.
            QTest::mouseClick(window(), Qt::LeftButton, Qt::NoModifier,
                              QPoint(window()->width() - 10, 10));
            QVERIFY(dialogItem() == nullptr);
        }
        // With no generator reachable the serial line shows a dash in place of a number.
        click("generatorStatusIcon");
        QObject *serial = dialogItem()->findChild<QObject *>(QStringLiteral("serialLine"));
        QVERIFY(serial);
        QCOMPARE(serial->property("text").toString(), QStringLiteral("S/N: -"));
        closeDialog(false);

        // The server bubble sends the user to the connection hints.
        click("serverStatusIcon");
        // syncButton belongs to the open server bubble; clicking it replaces the bubble with the
        // connection hints dialog.
        click("syncButton");
        QCOMPARE(openDialog(), QStringLiteral("ServerConnectionDialog"));
        closeDialog(true);
    }

    // Each row runs in German and then in English, so every dialog is built under both
    // translations. The language is set before the page so the page is shown in that language.
    void everyFrameDialog()
    {
        QFETCH(int, page);
        QFETCH(QString, dialog);
        QFETCH(QVariant, parameters);
        for (const char *language : {"Deutsch", "English"}) {
            m_manager->settingsService().setLanguage(QLatin1String(language));
            setPage(page);
            showDialog(dialog, parameters);
            QCOMPARE(openDialog(), dialog);
            QObject *item = dialogItem();
            QVERIFY(item != nullptr);
            // For InformationDialog the message must be the second entry of the parameter list.
            if (dialog == QLatin1String("InformationDialog"))
                QCOMPARE(item->property("message").toString(), QStringLiteral("Text"));
            closeDialog(false);
            QVERIFY(dialogItem() == nullptr);
        }
    }

    void helpIsOfferedOffTheLoginPageOnly()
    {
        // Each pair is a page and the number of entries the info menu must offer there: three on
        // the login page and four on the copy page.
        for (const auto &[page, entries] : {std::pair{0, 3}, std::pair{3, 4}}) {
            setPage(page);
            showDialog(QStringLiteral("InfoDialog"));
            QObject *menu = dialogItem()->findChild<QObject *>(QStringLiteral("infoMenu"));
            QCOMPARE(menu->property("model").value<QObject *>()->property("count").toInt(),
                     entries);
            closeDialog();
        }
    }

    // The info icon and the timer decide what the user icon opens. Invoking triggered by name
    // fires the timer's signal at once, standing in for its expiry without waiting.
    void logViewerOpensOnlyRightAfterTwoQuickInfoClicks()
    {
        setPage(3);
        QObject *timer = find("infoClickTimer");
        // A single info click before the user icon still leads to the user dialog.
        click("infoIcon");
        click("userIcon");
        QCOMPARE(openDialog(), QStringLiteral("UserDialog"));
        closeDialog();
        QMetaObject::invokeMethod(timer, "triggered");

        // Two info clicks before the timer fires switch the user icon to the log viewer.
        click("infoIcon");
        click("infoIcon");
        click("userIcon");
        QCOMPARE(openDialog(), QStringLiteral("LogDialog"));
        closeDialog();

        QMetaObject::invokeMethod(timer, "triggered"); // 800 ms have passed
        click("userIcon");
        QCOMPARE(openDialog(), QStringLiteral("UserDialog"));
        closeDialog();
    }

    void choosingTheCurrentModuleChangesNothing()
    {
        // Nobody is logged in: a matrix that grants every role everything shows every tile.
        AuthorizationMatrix everything;
        // The matrix is fed straight to the login controller, as if the server had sent it.
        everything.allowAll();
        m_manager->loginViewController().onAuthorizationMatrixReceived(everything);
        setPage(3);
        showDialog(QStringLiteral("ModuleDialog"));
        // Choosing the module already shown only closes the dialog; the page stays at 3.
        click("moduleTileCopy");
        QVERIFY(dialogItem() == nullptr);
        QCOMPARE(int(m_manager->mainViewController().currentPage()), 3);
        showDialog(QStringLiteral("ModuleDialog"));
        click("moduleTileUpdate");
        // The update tile moves to page 4, the same number everyPageValue maps to the update
        // module.
        QCOMPARE(int(m_manager->mainViewController().currentPage()), 4);
    }

    // The generator went away while the chronicle's confirmation was open: OK ends the
    // request at once and the page says so, in the user's language; no wait dialog is left
    // spinning, and nothing waits for the generator.
    void chronicleFetchConfirmedWithTheGeneratorGone_data()
    {
        // Each row gives a language and the header and message the information dialog must show in
        // it.
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("header");
        QTest::addColumn<QString>("message");
        QTest::newRow("de") << "Deutsch"
                            << "Abbruch"
                            << "Datentransfer wurde abgebrochen.";
        QTest::newRow("en") << "English"
                            << "Canceled"
                            << "File transfer was canceled.";
    }

    void chronicleFetchConfirmedWithTheGeneratorGone()
    {
        QFETCH(QString, language);
        QFETCH(QString, header);
        QFETCH(QString, message);
        m_manager->settingsService().setLanguage(language);
        setPage(1);
        // The chrono page may load after a delay, so it is polled for before the dialog is opened.
        QTRY_VERIFY(find("chronoPage") != nullptr);
        // The parameter list is passed as given, a "?" followed by the module name.
        showDialog(QStringLiteral("Quilo3DownloadDialog"),
                   QVariantList{QStringLiteral("?"), QStringLiteral("Chrono")});
        QTRY_VERIFY(find("quilo3DownloadBox") != nullptr);
        QObject *box = find("quilo3DownloadBox");
        // rightButton lives inside the download box, so it is searched for there rather than
        // through click(), and then clicked at its scene centre in the same way.
        auto *ok
            = qobject_cast<QQuickItem *>(box->findChild<QObject *>(QStringLiteral("rightButton")));
        QVERIFY(ok);
        const QPointF centre = ok->mapToScene(QPointF(ok->width() / 2, ok->height() / 2));
        QTest::mouseClick(window(), Qt::LeftButton, Qt::NoModifier, centre.toPoint());

        const ChronoViewController &chrono = m_manager->chronoViewController();
        // Neither kind of chronicle data may still be awaited once OK is pressed.
        QVERIFY(!chrono.chronoFlexAwaited() && !chrono.chronoFixAwaited());
        QCOMPARE(openDialog(), QStringLiteral("InformationDialog"));
        QCOMPARE(dialogItem()->property("header").toString(), header);
        QCOMPARE(dialogItem()->property("message").toString(), message);
        // Whatever the wait dialog's poll would have done, it is not there to do it.
        QTest::qWait(TestTime::guard(400));
        QCOMPARE(openDialog(), QStringLiteral("InformationDialog"));
        click("okButton");
        QVERIFY(dialogItem() == nullptr);
    }

    // The language starts as English so that a switch to German can be seen.
    void languageMenuSwitchesTheLanguage()
    {
        m_manager->settingsService().setLanguage(QStringLiteral("English"));
        setPage(0);
        showDialog(QStringLiteral("LanguageDialog"));
        auto *menu = dialogItem()->findChild<QQuickItem *>(QStringLiteral("languageMenu"));
        QVERIFY(menu);
        // Calls the menu's click handler directly with the chosen entry rather than clicking it on
        // screen.
        QMetaObject::invokeMethod(menu, "functionOnClick",
                                  Q_ARG(QVariant, QStringLiteral("Deutsch")));
        QCOMPARE(m_manager->translationService().currentLanguage(), QStringLiteral("Deutsch"));
        // Choosing a language also closes the language dialog.
        QVERIFY(dialogItem() == nullptr);
    }
};

// The .moc include below is needed because the Q_OBJECT class is defined in this .cpp file.
OSTREL_TEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
