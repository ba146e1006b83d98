/*
 * Qt Quick tests that load ChronoPage.qml over a real ChronoViewController and check what the page
 * lists and shows after chronicle files are imported, selected, filtered, exported or deleted.
 * Small QObjects are set as the FileSelectorService and dialogLoader context properties, so a test
 * picks the file the page imports and reads the dialogs it asks for. PageHost puts the page under
 * a Loader in a window, and leaveAndComeBack unloads and reloads it around a logout or restore.
 * Every test wipes the users folder first and ends by checking that QmlProblems collected no QML
 * warning.
 */
#include "MuteGenerator.h"
#include "PeerSettings.h"
#include "QmlProblems.h"
#include "TestMain.h"

#include "app/Manager.h"
#include "chrono/ChronoEventListModel.h"
#include "chrono/ChronoFolderEntry.h"
#include "chrono/ChronoFolderModel.h"
#include "chrono/ChronoViewController.h"
#include "communication/CommunicationController.h"
#include "core/FileSystem.h"

#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQmlPropertyMap>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtQuickTest>

#include <algorithm>
#include <memory>

namespace {

// The user whose folders are created and set in every test; kOtherUser is only the next user after
// a logout in eventButtonsAgreeWithTheFilter.
const QString kUser = QStringLiteral("nele@demo.test");
const QString kOtherUser = QStringLiteral("jan@demo.test");
// The event list's type buttons, in their order.
const QStringList kEventKeys{
    "ERR_MSG",         "UI_EXCEPTION",  "PODED",      "NOTE_MSG",     "UI_NOTE",    "HF_STA",
    "HF_STO",          "APC_STA",       "KADDO_STA",  "NEW_SOC",      "P_ON",       "P_OFF",
    "L_RESET",         "UI_WLAN",       "UI_APCFLOW", "UI_KADDOFLOW", "UI_CUTMODE", "UI_CUTEFFEKT",
    "UI_COAGMODE",     "UI_COAGEFFEKT", "UI_AKTI",    "UI_INFO",      "UI_PEDAL",   "UI_ENDODAUER",
    "UI_ENDOINTERVAL", "NM_TELE1",      "NM_TELE2",   "Upgrade"};

// The file the user picks in the import dialog, the folder in the export dialog.
class FileChoice : public QObject
{
    Q_OBJECT

public:
    // Returned by getChronoFiles whatever the page passes, so a test sets it before clicking
    // importButton to choose the imported file.
    QString next;
    // Returned by getDirectory; viewComesBackAsLeft sets it to a temporary folder that the export
    // writes into.
    QString directory;
    // The argument the page passes is ignored.
    Q_INVOKABLE QString getChronoFiles(const QString &) const { return next; }
    Q_INVOKABLE QString getDirectory(const QString &) const { return directory; }
};

// The main window's dialog loader: what the page asked to show, as "name: parameters".
class DialogRecorder : public QObject
{
    Q_OBJECT

public:
    // One entry per showDialog call, in call order; tests compare the whole list, so one dialog
    // too many or too few fails them.
    QStringList shown;
    Q_INVOKABLE void showDialog(const QString &name, const QVariant &parameters = QVariant())
    {
        // The parameters are read as a string list and joined with '|', so ("InformationDialog",
        // ["Fehler", "Die Datei…"]) records "InformationDialog: Fehler|Die Datei…"; an empty
        // QVariant records "name: " with nothing after it.
        shown << name + QStringLiteral(": ") + parameters.toStringList().join(QLatin1Char('|'));
    }
};

// The page in a window as the main window's module loader shows it: built when the chronicle
// module is chosen, gone while another module is shown.
class PageHost
{
public:
    // The context properties are set before the component is created, so the page's first bindings
    // already find them. A null file selector or dialog loader leaves that name unset. The engine
    // keeps a pointer to the controller, so the controller must outlive the host.
    explicit PageHost(ChronoViewController &controller, QObject *fileSelector = nullptr,
                      QObject *dialogLoader = nullptr)
    {
        if (fileSelector)
            m_engine.rootContext()->setContextProperty(QStringLiteral("FileSelectorService"),
                                                       fileSelector);
        if (dialogLoader)
            m_engine.rootContext()->setContextProperty(QStringLiteral("dialogLoader"),
                                                       dialogLoader);
        // The translation map gets only updateString, as an empty string, so QML reading
        // TranslationService.updateString finds a string instead of undefined.
        m_translation.insert(QStringLiteral("updateString"), QString());
        m_engine.rootContext()->setContextProperty(QStringLiteral("TranslationService"),
                                                   &m_translation);
        m_engine.rootContext()->setContextProperty(QStringLiteral("ChronoViewController"),
                                                   &controller);
        QQmlComponent component(&m_engine);
        // The Loader's source is bound to chrono: false gives it an empty source, which destroys
        // the page, and the page alias then reads null. The qrc URL is only the component's base
        // URL for resolving and reporting.
        component.setData("import QtQuick 2.15\n"
                          "Item {\n"
                          "    property bool chrono: true\n"
                          "    property alias page: loader.item\n"
                          "    Loader {\n"
                          "        id: loader\n"
                          "        anchors.fill: parent\n"
                          "        source: chrono ? \"qrc:/Gui/Pages/ChronoPage.qml\" : \"\"\n"
                          "    }\n"
                          "}\n",
                          QUrl(QStringLiteral("qrc:/PageHost.qml")));
        // The host owns the created root. If creation fails the errors are logged and the window
        // is never shown, so ready() returns false.
        m_root.reset(qobject_cast<QQuickItem *>(component.create()));
        if (!m_root) {
            qWarning().noquote() << component.errorString();
            return;
        }
        // The root item has no anchors to the window's content item, so both get the same 1000 by
        // 700 size that the window-less tests give the page.
        m_window.resize(1000, 700);
        m_root->setParentItem(m_window.contentItem());
        m_root->setSize(QSizeF(1000, 700));
        m_window.show();
        m_window.requestActivate();
    }
    // The root item is released in the body, before any member is destroyed.
    ~PageHost() { m_root.reset(); }

    // True only when the page wrapper was created and the window became active within the wait's
    // timeout; mouse and key input sent to an inactive window may not reach the page.
    bool ready() { return m_root && QTest::qWaitForWindowActive(&m_window); }
    QQuickWindow *window() { return &m_window; }
    // The page loads or unloads through the Loader binding; callers wait until page() changes
    // instead of reading it right away.
    void showChronicle(bool shown) { m_root->setProperty("chrono", shown); }
    // Null while the chronicle is unloaded; child() and text() check for that, but callers of
    // page() itself must not use it then.
    QQuickItem *page() const { return m_root->property("page").value<QQuickItem *>(); }
    QQuickItem *child(const QString &name) const
    {
        return page() ? page()->findChild<QQuickItem *>(name) : nullptr;
    }
    QString text(const QString &name) const
    {
        const QQuickItem *item = child(name);
        return item ? item->property("text").toString() : QStringLiteral("<none>");
    }
    // The item must not be null. The click goes to the window at the item's centre, mapped to
    // scene coordinates, so it reaches whatever is drawn on top at that point.
    void click(QQuickItem *item)
    {
        // A column places an item that has just come into view at its next polish.
        if (item->parentItem())
            QQuickTest::qWaitForItemPolished(item->parentItem());
        const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
        QTest::mouseClick(&m_window, Qt::LeftButton, Qt::NoModifier, centre.toPoint());
    }
    // The row of the file in the folder list, as it reads ("name (suffix)"), clicked with the
    // mouse.
    bool clickFile(const QString &path)
    {
        // baseName stops at the first dot and completeSuffix takes the rest, so
        // ".../QUILO3_100234_1.flex" reads "QUILO3_100234_1 (flex)" and "a.flex.zip" would read "a
        // (flex.zip)".
        const QFileInfo file(path);
        const QString label
            = file.baseName() + QStringLiteral(" (") + file.completeSuffix() + QLatin1Char(')');
        QList<QQuickItem *> rows;
        // Rows are searched through the visual item tree, so delegates inside list views are
        // found.
        drawn(page(), QStringLiteral("fileRow"), rows);
        for (QQuickItem *row : qAsConst(rows)) {
            const QList<QQuickItem *> texts = row->childItems();
            const bool match = std::any_of(texts.cbegin(), texts.cend(), [&](QQuickItem *text) {
                return text->property("text").toString() == label;
            });
            // Only the row's own visibility and height are checked here, not those of its
            // ancestors. Returning false lets QTRY_VERIFY try again until the row has been laid
            // out.
            if (row->isVisible() && row->height() > 0 && match) {
                click(row);
                return true;
            }
        }
        return false;
    }

    // The first item of the name that is drawn, or null.
    QQuickItem *drawnItem(const QString &name) const
    {
        // Returns the first match in depth-first order whose whole ancestor chain is visible.
        QList<QQuickItem *> found;
        if (page())
            drawn(page(), name, found);
        for (QQuickItem *item : qAsConst(found)) {
            if (isDrawn(item))
                return item;
        }
        return nullptr;
    }
    // The rows of the folder list drawn marked, as they read.
    QStringList markedRows() const
    {
        // A row counts only when it is drawn and its selected property is true; every direct child
        // with a valid text property adds its text, so a test expecting one label per marked row
        // relies on rows having one text child.
        QList<QQuickItem *> rows;
        drawn(page(), QStringLiteral("fileRow"), rows);
        QStringList marked;
        for (const QQuickItem *row : qAsConst(rows)) {
            if (!isDrawn(row) || !row->property("selected").toBool())
                continue;
            const QList<QQuickItem *> children = row->childItems();
            for (const QQuickItem *child : children) {
                const QVariant text = child->property("text");
                if (text.isValid())
                    marked << text.toString();
            }
        }
        return marked;
    }

private:
    static bool isDrawn(const QQuickItem *item)
    {
        // Any invisible ancestor hides the item. An item of height zero also counts as not drawn,
        // which covers rows collapsed to nothing.
        for (const QQuickItem *at = item; at; at = at->parentItem()) {
            if (!at->isVisible())
                return false;
        }
        return item->height() > 0;
    }

    // The items of the name below the item, as drawn: a list's rows are no children of it.
    static void drawn(QQuickItem *item, const QString &name, QList<QQuickItem *> &found)
    {
        // Preorder: the starting item itself is tested first, then each visual child recursively.
        if (item->objectName() == name)
            found.append(item);
        const QList<QQuickItem *> children = item->childItems();
        for (QQuickItem *child : children)
            drawn(child, name, found);
    }

    // Declared first, so the engine is destroyed last, after the window and the property map it
    // refers to.
    QQmlEngine m_engine;
    QQmlPropertyMap m_translation;
    QQuickWindow m_window;
    // Owns the wrapper item built by the component; the page inside belongs to the Loader.
    std::unique_ptr<QQuickItem> m_root;
};

// Leaves the page and comes back as the application does: another module unloads the page;
// a logout shows the login page, the login sets the user again; a re-login's run then hands
// the restore values to the page shown again (a synchronisation reset).
bool leaveAndComeBack(PageHost &host, ChronoViewController &controller, const QString &way,
                      const QString &user)
{
    // Unloads the page as another module would; false if it does not go within the wait's timeout.
    host.showChronicle(false);
    if (!QTest::qWaitFor([&] { return host.page() == nullptr; }))
        return false;
    // Both "logout" and "reset" log the user out and set the given user again; only "module
    // switch" keeps the session.
    if (way != QLatin1String("module switch")) {
        controller.userHasLoggedOut();
        controller.setUserDirectory(user);
    }
    // The page is loaded again before any restore values are applied, so the new page is the one
    // that receives them.
    host.showChronicle(true);
    if (!QTest::qWaitFor([&] { return host.page() != nullptr; }))
        return false;
    // Only "reset" replays the restore values; a plain logout and login brings back the page
    // without them.
    if (way == QLatin1String("reset"))
        controller.applyRestoreValues();
    return true;
}

} // namespace

// The chronicle page over the real controller and its models: what it lists and shows after
// a file is filed and selected, without a QML warning.
class TestChronoPageView : public QObject
{
    Q_OBJECT

private slots:
    // Runs once before the tests: the QML types must be registered before any page component is
    // created, and the problem collector must be installed before the first QML warning can be
    // emitted.
    void initTestCase()
    {
        Manager::registerQmlTypes();
        QmlProblems::install();
    }

    // Creates the page without a window or Loader, so it is driven by calling its selectEntry
    // function instead of by clicks.
    void showsFilesEventsAndTotals()
    {
        // The users folder is removed first so the folder model starts empty and counts are exact.
        QDir(FileSystem::getUsersFolderPath()).removeRecursively();
        FileSystem::createUserFolders(kUser);
        ChronoViewController controller(nullptr, nullptr);
        controller.setUserDirectory(kUser);

        QQmlEngine engine;
        QQmlPropertyMap translation;
        translation.insert(QStringLiteral("updateString"), QString());
        engine.rootContext()->setContextProperty(QStringLiteral("TranslationService"),
                                                 &translation);
        engine.rootContext()->setContextProperty(QStringLiteral("ChronoViewController"),
                                                 &controller);
        QQmlComponent component(&engine, QUrl(QStringLiteral("qrc:/Gui/Pages/ChronoPage.qml")));
        std::unique_ptr<QObject> page(component.create());
        QVERIFY2(page, qPrintable(component.errorString()));
        auto *item = qobject_cast<QQuickItem *>(page.get());
        item->setSize(QSizeF(1000, 700));

        QTemporaryDir outside;
        // An event file with a header and two events (ERR_MSG and P_ON) and a totals file, written
        // outside the user's folders and then imported into them.
        const QString flex = outside.filePath("QUILO3_100234_1.flex");
        const QString fix = outside.filePath("QUILO3_100234.fix");
        QVERIFY(FileSystem::saveByteArrayToFile(
            flex, "header\nERR_MSG;240307_101542123;1;2\nP_ON;240308_101542123\n"));
        QVERIFY(FileSystem::saveByteArrayToFile(fix, "SYS_VER;1.5\nHFT_TOT;7\n"));
        // The totals file filed last: its view is shown.
        QVERIFY(controller.importChronoFile(flex));
        QVERIFY(controller.importChronoFile(fix));

        auto *folders = item->findChild<QQuickItem *>(QStringLiteral("folderList"));
        QVERIFY(folders);
        // Both files are filed, so the folder list shows two entries.
        QTRY_COMPARE(folders->property("count").toInt(), 2);

        // The totals view first: its lines.
        QCOMPARE(item->property("fixSelected").toBool(), true);
        auto *fixList = item->findChild<QQuickItem *>(QStringLiteral("fixList"));
        QTRY_COMPARE(fixList->property("count").toInt(), 3);

        // The event view: its list, filtered to errors at first, and the count.
        QObject *entry = controller.folderModel()->entryAt(1);
        QCOMPARE(entry->property("fileSuffix").toString(), QStringLiteral("flex"));
        QVERIFY(QMetaObject::invokeMethod(item, "selectEntry",
                                          Q_ARG(QVariant, QVariant::fromValue(entry))));
        QCOMPARE(item->property("fixSelected").toBool(), false);
        auto *loader = item->findChild<QQuickItem *>(QStringLiteral("flexLoader"));
        QTRY_VERIFY(loader->property("item").value<QObject *>());
        // The event list starts filtered to ERR_MSG, so only one of the file's two events is
        // counted.
        QTRY_COMPARE(controller.fileService()->flexDataEventFilter(), QStringLiteral("ERR_MSG"));
        QTRY_COMPARE(controller.fileService()->flexData()->rowCount(), 1);
        auto *count = item->findChild<QObject *>(QStringLiteral("eventCount"));
        QTRY_COMPARE(count->property("text").toString(), QStringLiteral("Einträge: 1"));

        // Deleting the shown event file removes its entry and empties the event count.
        controller.deleteFile(controller.fileService()->selectedFlexFile());
        QTRY_COMPARE(folders->property("count").toInt(), 1);
        QTRY_COMPARE(count->property("text").toString(), QStringLiteral("Einträge: 0"));
        QVERIFY2(QmlProblems::list().isEmpty(), qPrintable(QmlProblems::list().join('\n')));
    }

    // Whenever the page is shown, the date and description inputs show the filters the list is
    // filtered by: after the module was left and chosen again they come back with the list
    // still filtered; after a sign-out and in both are empty and the list is whole.
    void inputsShowTheFiltersInForce_data()
    {
        // input is the object name of the field typed into, typed the text, and filtered the
        // expected count after typing; signOut chooses a logout and login over a plain module
        // switch.
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("filtered");
        QTest::addColumn<bool>("signOut");
        QTest::newRow("date, other module") << "dateInput"
                                            << "2025-05-02" << 0 << false;
        QTest::newRow("date, sign-out") << "dateInput"
                                        << "2025-05-02" << 0 << true;
        // Two of the file's three events carry 13 in their third field, so the description filter
        // leaves 2; the date leaves none of the three.
        QTest::newRow("description, other module") << "descriptionInput"
                                                   << "Function:13" << 2 << false;
        QTest::newRow("description, sign-out") << "descriptionInput"
                                               << "Function:13" << 2 << true;
    }
    void inputsShowTheFiltersInForce()
    {
        QFETCH(QString, input);
        QFETCH(QString, typed);
        QFETCH(int, filtered);
        QFETCH(bool, signOut);
        QDir(FileSystem::getUsersFolderPath()).removeRecursively();
        FileSystem::createUserFolders(kUser);
        ChronoViewController controller(nullptr, nullptr);
        controller.setUserDirectory(kUser);
        QTemporaryDir outside;
        const QString flex = outside.filePath("QUILO3_100234_1.flex");
        QVERIFY(FileSystem::saveByteArrayToFile(flex,
                                                "header\nERR_MSG;250501_101542123;13;1\n"
                                                "ERR_MSG;250501_111542123;12;2\n"
                                                "ERR_MSG;250501_121542123;13;3\n"));
        QVERIFY(controller.importChronoFile(flex));
        const QString filed = controller.fileService()->selectedFlexFile();
        QVERIFY(!filed.isEmpty());

        PageHost host(controller);
        QVERIFY(host.ready());
        // Reads the page's count text, such as "Einträge: 3".
        const auto listed = [&] { return host.text(QStringLiteral("eventCount")); };
        // The page takes no input while a parse runs.
        const auto settled = [&] {
            return !controller.fileService()->isParsing()
                && controller.fileService()->progress() == 100;
        };
        // Opens the filed event file by clicking its row once the page is loaded and no parse
        // runs, then waits for the event view and its parse.
        const auto showFile = [&] {
            QTRY_VERIFY(host.page());
            QTRY_VERIFY(settled());
            QTRY_VERIFY(host.clickFile(filed));
            QTRY_VERIFY(
                host.child(QStringLiteral("flexLoader"))->property("item").value<QObject *>());
            QTRY_VERIFY(settled());
        };
        showFile();
        QTRY_COMPARE(listed(), QStringLiteral("Einträge: 3"));
        // Set to zero so the filter follows typing without waiting.
        host.page()->setProperty("inputDelay", 0);
        host.click(host.child(input));
        QTRY_VERIFY(host.child(input)->hasActiveFocus());
        // Each character is sent as a Latin-1 key, so typed must be plain ASCII.
        for (const QChar c : typed)
            QTest::keyClick(host.window(), c.toLatin1());
        QCOMPARE(host.text(input), typed);
        QTRY_COMPARE(listed(), QStringLiteral("Einträge: %1").arg(filtered));

        host.showChronicle(false);
        QTRY_VERIFY(!host.page());
        // After a sign-out the same user is set again: inputs come back empty and all 3 events are
        // listed.
        if (signOut) {
            controller.userHasLoggedOut();
            controller.setUserDirectory(kUser);
        }
        host.showChronicle(true);
        showFile();
        // Without a sign-out the typed filter is still in force, and the input still shows it.
        QTRY_COMPARE(listed(), QStringLiteral("Einträge: %1").arg(signOut ? 3 : filtered));
        QCOMPARE(host.text(input), signOut ? QString() : typed);
        // The other input is empty, and so is its filter: the count above says so.
        const QString other = input == QLatin1String("dateInput")
            ? QStringLiteral("descriptionInput")
            : QStringLiteral("dateInput");
        QCOMPARE(host.text(other), QString());
        QVERIFY2(QmlProblems::list().isEmpty(), qPrintable(QmlProblems::list().join('\n')));
    }

    // An import that filed an event file shows the event view with it, one that filed a
    // totals file the totals view, whatever was shown before: nothing, the other kind, or the
    // file of the same name before it was imported again. The view kind is kept for a reset.
    void importShowsTheFiledFile_data()
    {
        // before lists steps run first: "import <path>" imports a file, "click <name>" clicks its
        // row, and any other step clears the selection.
        QTest::addColumn<QStringList>("before");
        QTest::addColumn<QString>("imported");
        QTest::addColumn<bool>("fixShown");
        QTest::addColumn<int>("shownLines");
        // v1 and v2 hold event files of the same name with two and three ERR_MSG events;
        // shownLines is the event count for an event file and the totals list's line count for a
        // totals file.
        QTest::newRow("events, nothing shown")
            << QStringList() << "v1/QUILO3_100234_1.flex" << false << 2;
        QTest::newRow("events, totals shown") << QStringList{"import v1/QUILO3_100234.fix"}
                                              << "v1/QUILO3_100234_1.flex" << false << 2;
        QTest::newRow("events of the same name again, totals shown")
            << QStringList{"import v1/QUILO3_100234_1.flex", "import v1/QUILO3_100234.fix",
                           "click QUILO3_100234.fix"}
            << "v2/QUILO3_100234_1.flex" << false << 3;
        QTest::newRow("events of the same name again, nothing shown")
            << QStringList{"select none", "import v1/QUILO3_100234_1.flex", "select none"}
            << "v2/QUILO3_100234_1.flex" << false << 3;
        QTest::newRow("totals, nothing shown")
            << QStringList() << "v1/QUILO3_100234.fix" << true << 3;
        QTest::newRow("totals, events shown")
            << QStringList{"import v1/QUILO3_100234_1.flex", "click QUILO3_100234_1.flex"}
            << "v1/QUILO3_100234.fix" << true << 3;
    }
    void importShowsTheFiledFile()
    {
        QFETCH(QStringList, before);
        QFETCH(QString, imported);
        QFETCH(bool, fixShown);
        QFETCH(int, shownLines);
        QDir(FileSystem::getUsersFolderPath()).removeRecursively();
        FileSystem::createUserFolders(kUser);
        ChronoViewController controller(nullptr, nullptr);
        controller.setUserDirectory(kUser);
        QTemporaryDir outside;
        QVERIFY(QDir(outside.path()).mkpath("v1") && QDir(outside.path()).mkpath("v2"));
        QVERIFY(FileSystem::saveByteArrayToFile(outside.filePath("v1/QUILO3_100234_1.flex"),
                                                "header\nERR_MSG;250501_101542123;13;1\n"
                                                "ERR_MSG;250501_111542123;12;2\n"));
        QVERIFY(FileSystem::saveByteArrayToFile(outside.filePath("v2/QUILO3_100234_1.flex"),
                                                "header\nERR_MSG;250501_101542123;13;1\n"
                                                "ERR_MSG;250501_111542123;12;2\n"
                                                "ERR_MSG;250501_121542123;13;3\n"));
        QVERIFY(FileSystem::saveByteArrayToFile(outside.filePath("v1/QUILO3_100234.fix"),
                                                "SYS_VER;1.5\nHFT_TOT;7\n"));
        // Files are filed in a folder named with a space, and the trailing slash lets a file name
        // be appended directly.
        const QString folder = controller.chronoRoot() + QStringLiteral("/QUILO3 100234/");

        FileChoice choice;
        PageHost host(controller, &choice);
        QVERIFY(host.ready());
        QTRY_VERIFY(host.page());
        // Chooses the file through the file selector, clicks import, and waits for the parse to
        // end.
        const auto importFile = [&](const QString &name) {
            choice.next = outside.filePath(name);
            host.click(host.child(QStringLiteral("importButton")));
            // The page takes no input until the parse has ended.
            QTRY_VERIFY(!controller.fileService()->isParsing()
                        && controller.fileService()->progress() == 100);
        };
        for (const QString &step : qAsConst(before)) {
            // The text after the first space; for "select none" it is "none" and goes unused.
            const QString argument = step.section(' ', 1);
            if (step.startsWith("import"))
                importFile(argument);
            else if (step.startsWith("click"))
                QTRY_VERIFY(host.clickFile(folder + argument));
            else
                controller.fileService()->clearSelection();
        }
        // The spy is created before this first apply, so it counts both emissions: this one and
        // the apply after the import, 2 in all.
        QSignalSpy restored(&controller, &ChronoViewController::restoreValues);
        controller.applyRestoreValues(); // empties the map: only the import's value comes back

        importFile(imported);
        // The filed path keeps the imported file's name, e.g. "v2/QUILO3_100234_1.flex" is filed
        // as folder + "QUILO3_100234_1.flex".
        const QString filed = folder + QFileInfo(imported).fileName();
        QCOMPARE(host.page()->property("fixSelected").toBool(), fixShown);
        QTRY_COMPARE(host.page()->property("shownFile").toString(), filed);
        QVERIFY(host.child(QStringLiteral("deleteButton"))->isVisible());
        if (fixShown) {
            QTRY_COMPARE(host.child(QStringLiteral("fixList"))->property("count").toInt(),
                         shownLines);
            QVERIFY(host.child(QStringLiteral("fixList"))->isVisible());
        } else {
            QTRY_VERIFY(
                host.child(QStringLiteral("flexLoader"))->property("item").value<QObject *>());
            QTRY_COMPARE(controller.fileService()->flexDataEventFilter(),
                         QStringLiteral("ERR_MSG"));
            QTRY_COMPARE(host.text(QStringLiteral("eventCount")),
                         QStringLiteral("Einträge: %1").arg(shownLines));
        }
        controller.applyRestoreValues();
        QCOMPARE(restored.count(), 2);
        // The last emission's map carries whether the totals view was shown, so a reset would
        // bring back that view kind.
        QCOMPARE(restored.last().first().toMap().value("isFixSelected"), QVariant(fixShown));
        QVERIFY2(QmlProblems::list().isEmpty(), qPrintable(QmlProblems::list().join('\n')));
    }

    // An import that files nothing says so in a dialog, once per try; the next import that
    // files its file shows it as ever, with no dialog.
    void failedImportIsReported_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        // The zip holds bytes that are not an archive, and the text file is no chronicle file.
        QTest::newRow("unreadable archive") << "QUILO3_100234.flex.zip" << QByteArray("PK no zip");
        QTest::newRow("not a chronicle file") << "notes.txt" << QByteArray("notes\n");
    }
    void failedImportIsReported()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QDir(FileSystem::getUsersFolderPath()).removeRecursively();
        FileSystem::createUserFolders(kUser);
        ChronoViewController controller(nullptr, nullptr);
        controller.setUserDirectory(kUser);
        QTemporaryDir outside;
        QVERIFY(FileSystem::saveByteArrayToFile(outside.filePath(name), bytes));
        QVERIFY(FileSystem::saveByteArrayToFile(outside.filePath("QUILO3_100234_1.flex"),
                                                "header\nERR_MSG;250501_101542123;13;1\n"));

        FileChoice choice;
        DialogRecorder dialogs;
        PageHost host(controller, &choice, &dialogs);
        QVERIFY(host.ready());
        QTRY_VERIFY(host.page());
        const QString failed
            = QStringLiteral("InformationDialog: Fehler|Die Datei konnte nicht importiert werden.");
        choice.next = outside.filePath(name);
        host.click(host.child(QStringLiteral("importButton")));
        // Compared at once, without waiting: the failure dialog is recorded while the click is
        // handled.
        QCOMPARE(dialogs.shown, QStringList{failed});
        host.click(host.child(QStringLiteral("importButton")));
        QCOMPARE(dialogs.shown, QStringList({failed, failed}));
        // No failed import gives the page a file to show.
        QCOMPARE(host.page()->property("shownFile").toString(), QString());

        choice.next = outside.filePath("QUILO3_100234_1.flex");
        host.click(host.child(QStringLiteral("importButton")));
        QTRY_COMPARE(host.page()->property("shownFile").toString(),
                     controller.chronoRoot() + "/QUILO3 100234/QUILO3_100234_1.flex");
        QTRY_COMPARE(host.text(QStringLiteral("eventCount")), QStringLiteral("Einträge: 1"));
        // The successful import adds no dialog to the two from the failed tries.
        QCOMPARE(dialogs.shown.size(), 2);
        QVERIFY2(QmlProblems::list().isEmpty(), qPrintable(QmlProblems::list().join('\n')));
    }

    // Leaving the page and coming back: by another module or a synchronisation reset (a
    // re-login of the user) the page shows the view last chosen with its file marked; a logout
    // and login shows the totals view with nothing marked. Export and delete are offered only
    // with a file shown, and the export then writes the shown file's folder.
    void viewComesBackAsLeft_data()
    {
        QTest::addColumn<QStringList>("imported");
        QTest::addColumn<QString>("clicked");
        QTest::addColumn<QString>("way");
        QTest::addColumn<bool>("fixShown");
        QTest::addColumn<QString>("marked");

        // row is the label the folder list shows for the file, as markedRows returns it.
        const QString flex = QStringLiteral("QUILO3_100234_1.flex");
        const QString fix = QStringLiteral("QUILO3_100234.fix");
        const QString flexRow = QStringLiteral("QUILO3_100234_1 (flex)");
        const QString fixRow = QStringLiteral("QUILO3_100234 (fix)");
        struct State
        {
            const char *name;
            QStringList imported;
            QString clicked;
            bool fix;
            QString row;
        };
        // clicked is empty where only one file is imported, so the import alone decides the view.
        const State states[] = {
            {"event view", {flex, fix}, flex, false, flexRow},
            {"totals view", {flex, fix}, fix, true, fixRow},
            {"only an event file", {flex}, QString(), false, flexRow},
            {"only a totals file", {fix}, QString(), true, fixRow},
        };
        for (const State &state : states) {
            QTest::addRow("%s, module switch", state.name)
                << state.imported << state.clicked << "module switch" << state.fix << state.row;
            QTest::addRow("%s, synchronisation reset", state.name)
                << state.imported << state.clicked << "reset" << state.fix << state.row;
            // A logout and login expects the totals view with no row marked, whatever the state
            // before.
            QTest::addRow("%s, logout and login", state.name)
                << state.imported << state.clicked << "logout" << true << QString();
        }
    }
    void viewComesBackAsLeft()
    {
        QFETCH(QStringList, imported);
        QFETCH(QString, clicked);
        QFETCH(QString, way);
        QFETCH(bool, fixShown);
        QFETCH(QString, marked);
        QDir(FileSystem::getUsersFolderPath()).removeRecursively();
        FileSystem::createUserFolders(kUser);
        ChronoViewController controller(nullptr, nullptr);
        controller.setUserDirectory(kUser);
        QTemporaryDir outside;
        QVERIFY(FileSystem::saveByteArrayToFile(outside.filePath("QUILO3_100234_1.flex"),
                                                "header\nERR_MSG;250501_101542123;13;1\n"
                                                "ERR_MSG;250501_111542123;12;2\n"));
        QVERIFY(FileSystem::saveByteArrayToFile(outside.filePath("QUILO3_100234.fix"),
                                                "SYS_VER;1.5\nHFT_TOT;7\n"));
        QTemporaryDir destination;
        const QString folder = controller.chronoRoot() + QStringLiteral("/QUILO3 100234");

        FileChoice choice;
        // The export writes into this temporary folder.
        choice.directory = destination.path();
        PageHost host(controller, &choice);
        QVERIFY(host.ready());
        QTRY_VERIFY(host.page());
        const auto settled = [&] {
            return !controller.fileService()->isParsing()
                && controller.fileService()->progress() == 100;
        };
        for (const QString &name : qAsConst(imported)) {
            choice.next = outside.filePath(name);
            host.click(host.child(QStringLiteral("importButton")));
            QTRY_VERIFY(settled());
        }
        // Clicking the row makes that file the shown one; without a click the last import decides.
        if (!clicked.isEmpty())
            QTRY_VERIFY(host.clickFile(folder + QLatin1Char('/') + clicked));
        QTRY_VERIFY(settled());

        QVERIFY(leaveAndComeBack(host, controller, way, kUser));
        QTRY_VERIFY(settled());
        QCOMPARE(host.page()->property("fixSelected").toBool(), fixShown);
        // An empty marked expects no marked row, not one empty label.
        const QStringList markedRows = marked.isEmpty() ? QStringList() : QStringList{marked};
        QTRY_COMPARE(host.markedRows(), markedRows);
        // The view drawn: the totals' lines, or the event list with its inputs.
        QCOMPARE(host.drawnItem(QStringLiteral("dateInput")) != nullptr, !fixShown);
        QTRY_COMPARE(host.drawnItem(QStringLiteral("fixList")) != nullptr,
                     fixShown && !marked.isEmpty());
        QTRY_COMPARE(host.drawnItem(QStringLiteral("eventList")) != nullptr,
                     !fixShown && !marked.isEmpty());
        // Delete and export are drawn only while a file is marked.
        QCOMPARE(host.drawnItem(QStringLiteral("deleteButton")) != nullptr, !marked.isEmpty());
        QQuickItem *exportButton = host.drawnItem(QStringLiteral("exportButton"));
        QCOMPARE(exportButton != nullptr, !marked.isEmpty());
        // One finished signal with Successful and exactly one zip named after the folder are
        // expected.
        if (exportButton) {
            QSignalSpy finished(&controller, &ChronoViewController::exportFinished);
            host.click(exportButton);
            QTRY_COMPARE(finished.count(), 1);
            QCOMPARE(finished.first().first().value<ExportStatusEnum::ExportStatus>(),
                     ExportStatusEnum::Successful);
            QCOMPARE(
                QDir(destination.path()).entryList({"QUILO3 100234 Chrono_Files_*.zip"}).size(), 1);
        }
        QVERIFY2(QmlProblems::list().isEmpty(), qPrintable(QmlProblems::list().join('\n')));
    }

    // The event-type buttons drawn always agree with the event filter in force: after each of
    // the three selection buttons and a synchronisation reset, which shows the event file
    // again, and for the next user after a logout, who starts with only errors on and keeps
    // that through a reset of their own.
    void eventButtonsAgreeWithTheFilter_data()
    {
        // clicked holds object names of buttons pressed after the event file opens; on is the type
        // keys expected drawn on, in kEventKeys order; listed is the expected event count.
        QTest::addColumn<QStringList>("clicked");
        QTest::addColumn<QString>("nextUser");
        QTest::addColumn<QStringList>("on");
        QTest::addColumn<int>("listed");
        // The order of kEventKeys is kept, matching the order in which drawn buttons are read
        // back.
        QStringList inverted = kEventKeys;
        inverted.removeAll(QStringLiteral("ERR_MSG"));
        inverted.removeAll(QStringLiteral("P_ON"));
        // The filter starts at ERR_MSG; HF_STA is turned on, then "Keine" turns all off, so
        // nothing is listed.
        QTest::newRow("Keine, reset")
            << QStringList{"filter_HF_STA", "noneButton"} << kUser << QStringList() << 0;
        // ERR_MSG is turned off, then "Alle" turns every type on, and all four events are listed.
        QTest::newRow("Alle, reset")
            << QStringList{"filter_ERR_MSG", "allButton"} << kUser << kEventKeys << 4;
        // P_ON is added to ERR_MSG, so inverting turns on every other type, P_OFF among them, and
        // one event is listed.
        QTest::newRow("Umkehren, reset")
            << QStringList{"filter_P_ON", "invertButton"} << kUser << inverted << 1;
        // The next user starts with only ERR_MSG on, which lists the file's two ERR_MSG events,
        // whatever the previous user chose.
        QTest::newRow("Keine, logout, next user")
            << QStringList{"noneButton"} << kOtherUser << QStringList{"ERR_MSG"} << 2;
    }
    void eventButtonsAgreeWithTheFilter()
    {
        QFETCH(QStringList, clicked);
        QFETCH(QString, nextUser);
        QFETCH(QStringList, on);
        QFETCH(int, listed);
        QDir(FileSystem::getUsersFolderPath()).removeRecursively();
        // No user folders are created before the loop; each user's are created in it.
        ChronoViewController controller(nullptr, nullptr);
        QTemporaryDir outside;
        const QString flex = outside.filePath("QUILO3_100234_1.flex");
        QVERIFY(FileSystem::saveByteArrayToFile(flex,
                                                "header\nERR_MSG;250501_101542123;13;1\n"
                                                "P_ON;250501_111542123\n"
                                                "P_OFF;250501_121542123\n"
                                                "ERR_MSG;250501_131542123;12;2\n"));
        QMap<QString, QString> eventFile;
        // The same file is imported for both users, and each filed path is kept for later clicks
        // and comparisons.
        for (const QString &user : {kUser, kOtherUser}) {
            FileSystem::createUserFolders(user);
            controller.setUserDirectory(user);
            QVERIFY(controller.importChronoFile(flex));
            eventFile[user] = controller.fileService()->selectedFlexFile();
            QVERIFY(!eventFile[user].isEmpty());
        }
        controller.userHasLoggedOut();
        controller.setUserDirectory(kUser);

        PageHost host(controller);
        QVERIFY(host.ready());
        QTRY_VERIFY(host.page());
        // The page takes no input while a parse runs.
        const auto settled = [&] {
            return !controller.fileService()->isParsing()
                && controller.fileService()->progress() == 100;
        };
        // Waits for the event list, which writes its filter at once, and for its events.
        const auto eventsShown = [&] {
            QQuickItem *list = nullptr;
            const bool loaded = QTest::qWaitFor([&] {
                list = host.child(QStringLiteral("flexLoader"))
                           ->property("item")
                           .value<QQuickItem *>();
                return list != nullptr;
            });
            if (!loaded)
                return false;
            list->setProperty("filterDelay", 0);
            return QTest::qWaitFor(settled);
        };
        // Opens the event file by its row.
        const auto openEvents = [&](const QString &user) {
            return QTest::qWaitFor(settled)
                && QTest::qWaitFor([&] { return host.clickFile(eventFile[user]); })
                && eventsShown();
        };
        QVERIFY(openEvents(kUser));
        for (const QString &button : qAsConst(clicked)) {
            host.click(host.drawnItem(button));
            QTRY_VERIFY(settled());
        }

        // The same user comes back through a reset; another user comes through a logout and login.
        const bool reset = nextUser == kUser;
        QVERIFY(leaveAndComeBack(host, controller, reset ? "reset" : "logout", nextUser));
        // The next user's own reset brings back nothing of the user before.
        for (int pass = 0; pass < (reset ? 1 : 2); ++pass) {
            if (pass == 1)
                QVERIFY(leaveAndComeBack(host, controller, "reset", nextUser));
            // After a reset the page shows the event file again by itself; after a fresh login the
            // row is clicked.
            if (reset || pass == 1) {
                QVERIFY(eventsShown());
                QCOMPARE(host.page()->property("shownFile").toString(), eventFile[nextUser]);
            } else {
                QVERIFY(openEvents(nextUser));
            }
            QStringList drawnOn;
            for (const QString &key : kEventKeys) {
                const QQuickItem *button = host.drawnItem(QStringLiteral("filter_") + key);
                QVERIFY2(button, qPrintable(key));
                if (button->property("on").toBool())
                    drawnOn << key;
            }
            QCOMPARE(drawnOn, on);
            // The expected filter string: no type on gives "UNDEFINED", otherwise the keys joined
            // with '|', e.g. "ERR_MSG|P_ON".
            const QString filter = on.isEmpty() ? QStringLiteral("UNDEFINED") : on.join('|');
            QTRY_COMPARE(controller.fileService()->flexDataEventFilter(), filter);
            QTRY_COMPARE(host.text(QStringLiteral("eventCount")),
                         QStringLiteral("Einträge: %1").arg(listed));
        }
        QVERIFY2(QmlProblems::list().isEmpty(), qPrintable(QmlProblems::list().join('\n')));
    }

    // "Keine", "Alle" and "Umkehren" stay where they are whether the notice of a cut list
    // shows or not: a second click where a button was lands on it, with the notice come or gone
    // after the first.
    void filterButtonsKeepTheirPlace()
    {
        QDir(FileSystem::getUsersFolderPath()).removeRecursively();
        FileSystem::createUserFolders(kUser);
        ChronoViewController controller(nullptr, nullptr);
        controller.setUserDirectory(kUser);
        // With at most two events listed, "Alle" over the file's four events cuts the list and
        // shows the notice.
        controller.fileService()->setMaxListedEvents(2);
        QTemporaryDir outside;
        const QString flex = outside.filePath("QUILO3_100234_1.flex");
        QVERIFY(FileSystem::saveByteArrayToFile(flex,
                                                "header\nP_ON;250501_101542123\n"
                                                "P_ON;250501_111542123\nP_ON;250501_121542123\n"
                                                "ERR_MSG;250501_131542123;13;1\n"));
        QVERIFY(controller.importChronoFile(flex));
        PageHost host(controller);
        QVERIFY(host.ready());
        QTRY_VERIFY(host.page());
        QTRY_VERIFY(!controller.fileService()->isParsing()
                    && controller.fileService()->progress() == 100);
        QTRY_VERIFY(host.clickFile(controller.fileService()->selectedFlexFile()));
        QQuickItem *list = nullptr;
        // The assignment inside the macro is retried until the Loader's item exists.
        QTRY_VERIFY(
            (list
             = host.child(QStringLiteral("flexLoader"))->property("item").value<QQuickItem *>()));
        list->setProperty("filterDelay", 0);
        // Only the one ERR_MSG event matches the starting filter, under the limit, so the notice
        // is hidden.
        QTRY_COMPARE(host.text(QStringLiteral("eventCount")), QStringLiteral("Einträge: 1"));
        QQuickItem *notice = host.child(QStringLiteral("flexNotice"));
        QVERIFY(notice && !notice->isVisible());

        const auto centre = [&](const QString &name) {
            const QQuickItem *button = host.child(name);
            return button->mapToScene(QPointF(button->width() / 2, button->height() / 2)).toPoint();
        };
        // Positions are taken before any click; later clicks go to these points to prove the
        // buttons did not move.
        const QPoint none = centre(QStringLiteral("noneButton"));
        const QPoint all = centre(QStringLiteral("allButton"));
        const QPoint invert = centre(QStringLiteral("invertButton"));
        // All four events match, but only two are listed, so the notice appears while the other
        // two buttons keep their places.
        QTest::mouseClick(host.window(), Qt::LeftButton, Qt::NoModifier, all);
        QTRY_COMPARE(host.text(QStringLiteral("eventCount")), QStringLiteral("Einträge: 2"));
        QTRY_VERIFY(notice->isVisible());
        QCOMPARE(notice->property("text").toString(),
                 QStringLiteral("Nur die neuesten 2 Ereignisse werden angezeigt."));
        QCOMPARE(centre(QStringLiteral("noneButton")), none);
        QCOMPARE(centre(QStringLiteral("invertButton")), invert);

        // A click on the old point still hits "Keine" after the notice appeared; the filter
        // empties and the notice goes.
        QTest::mouseClick(host.window(), Qt::LeftButton, Qt::NoModifier, none);
        QTRY_COMPARE(controller.fileService()->flexDataEventFilter(), QStringLiteral("UNDEFINED"));
        QTRY_COMPARE(host.text(QStringLiteral("eventCount")), QStringLiteral("Einträge: 0"));
        QTRY_VERIFY(!notice->isVisible());
        QCOMPARE(centre(QStringLiteral("allButton")), all);
        QVERIFY2(QmlProblems::list().isEmpty(), qPrintable(QmlProblems::list().join('\n')));
    }

    // The scan stopped at the listed-event limit: the event view says that the list holds the
    // newest events only, with their number, above the list; a whole list says nothing.
    void saysWhenOnlyTheNewestEventsAreListed()
    {
        QDir(FileSystem::getUsersFolderPath()).removeRecursively();
        FileSystem::createUserFolders(kUser);
        ChronoViewController controller(nullptr, nullptr);
        controller.setUserDirectory(kUser);
        // Three ERR_MSG events against a limit of two: the list is cut and the notice shown.
        controller.fileService()->setMaxListedEvents(2);

        QQmlEngine engine;
        QQmlPropertyMap translation;
        translation.insert(QStringLiteral("updateString"), QString());
        engine.rootContext()->setContextProperty(QStringLiteral("TranslationService"),
                                                 &translation);
        engine.rootContext()->setContextProperty(QStringLiteral("ChronoViewController"),
                                                 &controller);
        QQmlComponent component(&engine, QUrl(QStringLiteral("qrc:/Gui/Pages/ChronoPage.qml")));
        std::unique_ptr<QObject> page(component.create());
        QVERIFY2(page, qPrintable(component.errorString()));
        auto *item = qobject_cast<QQuickItem *>(page.get());
        item->setSize(QSizeF(1000, 700));

        QTemporaryDir outside;
        const QString flex = outside.filePath("QUILO3_100234_1.flex");
        QVERIFY(FileSystem::saveByteArrayToFile(flex,
                                                "header\nERR_MSG;240307_101542123;1;2\n"
                                                "ERR_MSG;240308_101542123;3;4\n"
                                                "ERR_MSG;240309_101542123;5;6\n"));
        QVERIFY(controller.importChronoFile(flex));
        // The only filed file sits at index 0.
        QObject *entry = controller.folderModel()->entryAt(0);
        QVERIFY(entry);
        QVERIFY(QMetaObject::invokeMethod(item, "selectEntry",
                                          Q_ARG(QVariant, QVariant::fromValue(entry))));
        QTRY_COMPARE(controller.fileService()->flexDataEventFilter(), QStringLiteral("ERR_MSG"));
        auto *notice = item->findChild<QQuickItem *>(QStringLiteral("flexNotice"));
        QVERIFY(notice);
        QTRY_VERIFY(notice->isVisible());
        QCOMPARE(notice->property("text").toString(),
                 QStringLiteral("Nur die neuesten 2 Ereignisse werden angezeigt."));
        QCOMPARE(controller.fileService()->flexData()->rowCount(), 2);
        auto *list = item->findChild<QQuickItem *>(QStringLiteral("eventList"));
        QVERIFY(list);
        // The list starts below the notice's bottom edge while the notice shows.
        QVERIFY(list->y() >= notice->y() + notice->height());
        auto *count = item->findChild<QObject *>(QStringLiteral("eventCount"));
        QTRY_COMPARE(count->property("text").toString(), QStringLiteral("Einträge: 2"));

        // The whole file listed: the text goes and the list takes its place.
        controller.fileService()->setMaxListedEvents(3);
        // Reloading with the higher limit lists all three events, so the notice hides and the list
        // moves up to its place.
        controller.fileService()->reloadFlexFile(controller.fileService()->selectedFlexFile());
        QTRY_VERIFY(!notice->isVisible());
        QCOMPARE(controller.fileService()->flexData()->rowCount(), 3);
        QCOMPARE(list->y(), notice->y());
        QVERIFY2(QmlProblems::list().isEmpty(), qPrintable(QmlProblems::list().join('\n')));
    }

    // The generator goes away while the page waits for its chronicle: the controller ends the
    // request and the page says the transfer was cut, once; with nothing awaited a loss says
    // nothing.
    void requestEndedByTheGeneratorsLossIsReported()
    {
        QDir(FileSystem::getUsersFolderPath()).removeRecursively();
        FileSystem::createUserFolders(kUser);
        // The generator must be listening before the peer settings take its port.
        MuteGenerator generator;
        QVERIFY(generator.isListening());
        PeerSettings peers(generator.port(), PeerSettings::closedPort(), 1000);
        CommunicationController communication(peers.settings());
        QVERIFY(MuteGenerator::connect(communication));
        ChronoViewController controller(nullptr, &communication);
        controller.setUserDirectory(kUser);
        DialogRecorder dialogs;
        PageHost host(controller, nullptr, &dialogs);
        QVERIFY(host.ready());
        QTRY_VERIFY(host.page());

        // A request is started and awaited; no dialog appears before the loss.
        QVERIFY(controller.getQuilo3ChronoListOrFiles());
        QVERIFY(dialogs.shown.isEmpty());
        // The loss ends the awaited request with one dialog and clears both awaited flags.
        controller.generatorLost();
        QCOMPARE(dialogs.shown,
                 QStringList{QStringLiteral(
                     "InformationDialog: Abbruch|Datentransfer wurde abgebrochen.")});
        QVERIFY(!controller.chronoFlexAwaited() && !controller.chronoFixAwaited());
        // With nothing awaited, a second loss adds no dialog.
        controller.generatorLost();
        QCOMPARE(dialogs.shown.size(), 1);
        QVERIFY2(QmlProblems::list().isEmpty(), qPrintable(QmlProblems::list().join('\n')));
    }
};

OSTREL_TEST_MAIN(TestChronoPageView)
#include "tst_chronopageview.moc"
