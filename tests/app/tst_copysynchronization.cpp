#include "PeerSettings.h"
#include "SimConnection.h"
#include "SimStandIns.h"
#include "TestLog.h"
#include "TestMain.h"

#include "../userset/ValidUserSetDocument.h"
#include "app/Manager.h"
#include "communication/GetRequest.h"
#include "communication/ProtocolTypes.h"
#include "communication/UserLoginReply.h"
#include "core/FileSystem.h"
#include "core/Processing.h"
#include "core/UserSetTypeEnum.h"
#include "tools/sim/AccessTokenValidator.h"
#include "tools/sim/RecordLog.h"
#include "tools/sim/ServerSim.h"
#include "tools/sim/SimDataFolder.h"
#include "userset/AllUserSetsListModel.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>

#include <memory>

namespace {

constexpr int kWait = 30000;
const QString kUser = QStringLiteral("admin@demo.ostrel.test");
// The user's own templates: "Allg" finds two of them, "zzz" none.
const QStringList kOwnTemplates{QStringLiteral("Allgemein_A"), QStringLiteral("Allgemein_B"),
                                QStringLiteral("Gyn_C")};

class NextUserValidator : public AccessTokenValidator
{
public:
    QString userNameFor(const QString &) const override { return kUser; }
};

// Delegates of views have no QObject parent, so the item tree is searched.
void collect(QQuickItem *item, const QString &name, QList<QQuickItem *> *found)
{
    if (item->objectName() == name)
        *found << item;
    for (QQuickItem *child : item->childItems())
        collect(child, name, found);
}

bool drawn(const QQuickItem *item)
{
    for (const QQuickItem *at = item; at; at = at->parentItem())
        if (!at->isVisible() || at->opacity() == 0)
            return false;
    return item->height() > 0;
}

} // namespace

// The copy page in the whole application against the stand-in server: what the page shows
// after a synchronisation run agrees with the list the run rebuilt, and no controller asks
// for an object the run or a logout dropped.
class TestCopySynchronization : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void searchTextFollowsTheRun_data();
    void searchTextFollowsTheRun();
    void marksFollowTheRun_data();
    void marksFollowTheRun();
    void droppedObjectsAreNotAskedFor_data();
    void droppedObjectsAreNotAskedFor();
    void serverLostDuringAFetch();
    void listOverItsLimitKeepsTheListedSets_data();
    void listOverItsLimitKeepsTheListedSets();
    void failedRunKeepsTheListsInUse_data();
    void failedRunKeepsTheListsInUse();

private:
    QQuickWindow *window() const;
    QQuickItem *find(const QString &name) const;
    QList<QQuickItem *> drawnItems(const QString &name) const;
    QQuickItem *page() const { return find(QStringLiteral("copyPage")); }
    QObject *dialogItem() const
    {
        return find(QStringLiteral("dialogLoader"))->property("item").value<QObject *>();
    }
    void showDialog(const QString &name)
    {
        QMetaObject::invokeMethod(find(QStringLiteral("dialogLoader")), "showDialog",
                                  Q_ARG(QVariant, name), Q_ARG(QVariant, QVariant()));
    }
    void closeDialog()
    {
        if (dialogItem())
            QMetaObject::invokeMethod(find(QStringLiteral("dialogLoader")), "closeDialog",
                                      Q_ARG(QVariant, false), Q_ARG(QVariant, QVariant()));
    }
    void click(QQuickItem *item);
    void click(const char *name) { click(find(QLatin1String(name))); }
    bool signIn();
    // Logs out through the user menu; the login page's own sign-in is refused at once.
    bool logOut();
    void openCopyPage();
    // The texts of the list's rows as drawn, top to bottom; a marked row ends in " [x]", a
    // download that the server holds in " [s]".
    QStringList drawnRows() const;
    int serverMarks() const { return drawnRows().filter(QStringLiteral(" [s]")).size(); }
    // The rows the server view draws; the local view is shown again afterwards.
    QStringList serverViewRows();
    // The server bubble's line of unsecured downloads.
    QString pendingLine();
    QQuickItem *inDialog(const QString &name) const;
    // A valid generator download in the user's folder.
    void saveLocalDownload(const QString &name) const;
    QString foundLine() const;
    // The name of a drawn row of the list.
    QQuickItem *rowNamed(const QString &name) const;
    bool enabled(const char *name) const;
    bool runToEnd(bool fromTheBubble);

    std::unique_ptr<SimStandIns> m_sims;
    std::unique_ptr<PeerSettings> m_peers;
    std::unique_ptr<Manager> m_manager;
};

void TestCopySynchronization::initTestCase()
{
    TestLog::initialize();
}

void TestCopySynchronization::init()
{
    QVERIFY(SimStandIns::resetApplicationFolders());
    m_sims = std::make_unique<SimStandIns>();
    QString error;
    QVERIFY2(m_sims->prepare(&error), qPrintable(error));
    m_sims->makeServer();
    m_sims->server().setAccessTokenValidator(std::make_unique<NextUserValidator>());
    QVERIFY(m_sims->server().listen());
    m_peers
        = std::make_unique<PeerSettings>(PeerSettings::closedPort(), m_sims->server().port(), 200);

    FileSystem::createUserFolders(kUser);
    const QString folder = FileSystem::getUserSetDirectory(kUser, UserSetTypeEnum::USER_TEMPLATE);
    QDir().mkpath(folder);
    for (const QString &name : kOwnTemplates)
        QVERIFY(FileSystem::saveByteArrayToFile(folder + '/' + name + ".xml",
                                                QByteArray(validDocument)));

    m_manager = SimStandIns::startManager(m_peers->settings());
    LoginViewController *login = &m_manager->loginViewController();
    connect(login, &LoginViewController::showMigrationDialog, login, [login] {
        QTimer::singleShot(0, login, [login] { emit login->userDataMigrationFinished(true); });
    });
    QVERIFY(serveEventsUntil(
        [this] { return m_manager->communicationController().isKelvroServerConnected(); }, kWait));
    QVERIFY(serveEventsUntil([this] { return window() != nullptr; }, kWait));
    m_manager->synchronizeService().setTickIntervals(10, 10);
    // The login page's own sign-in, which the unconfigured identity provider refuses.
    QVERIFY(serveEventsUntil([this] { return dialogItem() != nullptr; }, kWait));
    QVERIFY(signIn());
    closeDialog();
    openCopyPage();
}

void TestCopySynchronization::cleanup()
{
    m_manager.reset();
    m_peers.reset();
    m_sims.reset();
}

QQuickWindow *TestCopySynchronization::window() const
{
    const QList<QObject *> roots = m_manager->engine().rootObjects();
    return roots.isEmpty() ? nullptr : qobject_cast<QQuickWindow *>(roots.first());
}

QQuickItem *TestCopySynchronization::find(const QString &name) const
{
    QList<QQuickItem *> found;
    collect(window()->contentItem(), name, &found);
    return found.isEmpty() ? nullptr : found.first();
}

QList<QQuickItem *> TestCopySynchronization::drawnItems(const QString &name) const
{
    QList<QQuickItem *> found;
    collect(window()->contentItem(), name, &found);
    QList<QQuickItem *> shown;
    for (QQuickItem *item : qAsConst(found))
        if (drawn(item))
            shown << item;
    std::sort(shown.begin(), shown.end(), [](const QQuickItem *a, const QQuickItem *b) {
        return a->mapToScene({}).y() < b->mapToScene({}).y();
    });
    return shown;
}

void TestCopySynchronization::click(QQuickItem *item)
{
    QVERIFY(item);
    QVERIFY2(drawn(item), qPrintable(item->objectName()));
    const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
    QTest::mouseClick(window(), Qt::LeftButton, Qt::NoModifier, centre.toPoint());
}

bool TestCopySynchronization::signIn()
{
    SynchronizeService &sync = m_manager->synchronizeService();
    QSignalSpy completed(&sync, &SynchronizeService::syncCompleted);
    UserLoginReply identity;
    identity.UserName = kUser;
    identity.Result = true;
    for (const ServerSim::User &user : m_sims->server().users())
        if (user.userName == kUser) {
            identity.Role = user.role;
            identity.FirstName = user.firstName;
            identity.LastName = user.lastName;
        }
    LoginViewController &login = m_manager->loginViewController();
    login.azureADLoginResultReceived(identity);
    return serveEventsUntil(
        [&] {
            return login.isLoggedIn() && login.isKelvroM2MConnected() && completed.count() > 0
                && !sync.isActive() && !m_manager->copyViewController().listModel()->isInLoop();
        },
        kWait);
}

bool TestCopySynchronization::logOut()
{
    LoginViewController &login = m_manager->loginViewController();
    QSignalSpy replies(&login, &LoginViewController::userLoginReply);
    showDialog(QStringLiteral("UserDialog"));
    QQuickItem *entry = nullptr;
    const auto findEntry = [&] {
        QList<QQuickItem *> texts;
        collect(window()->contentItem(), QStringLiteral("menuEntryText"), &texts);
        for (QQuickItem *item : qAsConst(texts))
            if (drawn(item) && item->property("text").toString() == QLatin1String("Log out"))
                entry = item;
        return entry != nullptr;
    };
    if (!serveEventsUntil(findEntry, kWait))
        return false;
    click(entry);
    const bool done = serveEventsUntil(
        [&] { return !login.isLoggedIn() && replies.count() > 0 && dialogItem(); }, kWait);
    closeDialog();
    return done;
}

void TestCopySynchronization::openCopyPage()
{
    // Keys go to the active window.
    window()->requestActivate();
    QVERIFY(QTest::qWaitForWindowActive(window()));
    m_manager->mainViewController().setCurrentPageAsInt(3);
    QVERIFY(serveEventsUntil([this] { return page() != nullptr; }, kWait));
    QVERIFY(serveEventsUntil([this] { return drawnRows().size() == 3 + 3; }, kWait));
}

QStringList TestCopySynchronization::drawnRows() const
{
    QStringList texts;
    for (QQuickItem *row : drawnItems(QStringLiteral("userSetRow"))) {
        QList<QQuickItem *> parts;
        collect(row, QStringLiteral("userSetRowName"), &parts);
        QList<QQuickItem *> icons;
        collect(row, QStringLiteral("userSetRowIcon"), &icons);
        QString text = parts.isEmpty() ? QString() : parts.first()->property("text").toString();
        const QString icon
            = icons.isEmpty() ? QString() : icons.first()->property("source").toString();
        if (icon.endsWith("checkbox_complete.png"))
            text += QStringLiteral(" [x]");
        else if (icon.endsWith("database.png"))
            text += QStringLiteral(" [s]");
        texts << text;
    }
    return texts;
}

QStringList TestCopySynchronization::serverViewRows()
{
    const auto shows = [this](bool server) {
        return serveEventsUntil(
            [&] {
                const QStringList rows = drawnRows();
                return !rows.isEmpty() && rows.contains("CUSTOM TEMPLATES") != server
                    && !m_manager->copyViewController().listModel()->isInLoop();
            },
            kWait);
    };
    click("serverEntry");
    if (!shows(true))
        return {QStringLiteral("no server view")};
    const QStringList rows = drawnRows();
    click("localEntry");
    if (!shows(false))
        return {QStringLiteral("no local view")};
    return rows;
}

QString TestCopySynchronization::pendingLine()
{
    click("serverStatusIcon");
    QString text;
    serveEventsUntil(
        [&] {
            QQuickItem *line = dialogItem() ? inDialog(QStringLiteral("pendingLine")) : nullptr;
            if (line && drawn(line))
                text = line->property("text").toString();
            return !text.isEmpty();
        },
        kWait);
    closeDialog();
    return text;
}

QQuickItem *TestCopySynchronization::inDialog(const QString &name) const
{
    QList<QQuickItem *> found;
    if (auto *dialog = qobject_cast<QQuickItem *>(dialogItem()))
        collect(dialog, name, &found);
    return found.isEmpty() ? nullptr : found.first();
}

void TestCopySynchronization::saveLocalDownload(const QString &name) const
{
    const QString folder = FileSystem::getUserSetDirectory(kUser, UserSetTypeEnum::QUILO3_DOWNLOAD);
    QVERIFY(QDir().mkpath(folder));
    QVERIFY(FileSystem::saveByteArrayToFile(folder + '/' + name, QByteArray(validDocument)));
}

QQuickItem *TestCopySynchronization::rowNamed(const QString &name) const
{
    for (QQuickItem *text : drawnItems(QStringLiteral("userSetRowName")))
        if (text->property("text").toString() == name)
            return text;
    return nullptr;
}

QString TestCopySynchronization::foundLine() const
{
    const QList<QQuickItem *> lines = drawnItems(QStringLiteral("foundText"));
    return lines.isEmpty() ? QString() : lines.first()->property("text").toString();
}

bool TestCopySynchronization::enabled(const char *name) const
{
    const QQuickItem *item = find(QLatin1String(name));
    return item && drawn(item) && item->isEnabled();
}

bool TestCopySynchronization::runToEnd(bool fromTheBubble)
{
    SynchronizeService &sync = m_manager->synchronizeService();
    QSignalSpy completed(&sync, &SynchronizeService::syncCompleted);
    if (fromTheBubble) {
        click("serverStatusIcon");
        click("syncButton");
    } else {
        // A run the application starts by itself, as when an offline start goes online.
        sync.synchronize();
    }
    AllUserSetsListModel *list = m_manager->copyViewController().listModel();
    return serveEventsUntil(
        [&] {
            return completed.count() > 0 && !sync.isActive() && !list->isInLoop()
                && !list->isFilterRunning() && !page()->property("filtering").toBool();
        },
        kWait);
}

void TestCopySynchronization::searchTextFollowsTheRun_data()
{
    QTest::addColumn<QString>("search");
    QTest::addColumn<bool>("fromTheBubble");
    QTest::addColumn<QStringList>("filtered");
    // The user's language is the system's, English.
    const QStringList none{"STANDARD TEMPLATES", "CUSTOM TEMPLATES", "QUILO 3 DOWNLOADS"};
    const QStringList allg{"STANDARD TEMPLATES", "CUSTOM TEMPLATES", "Allgemein_A", "Allgemein_B",
                           "QUILO 3 DOWNLOADS"};
    QTest::newRow("nothing found, manual run") << "zzz" << true << none;
    QTest::newRow("two found, manual run") << "Allg" << true << allg;
    QTest::newRow("nothing found, run by itself") << "zzz" << false << none;
    QTest::newRow("two found, run by itself") << "Allg" << false << allg;
}

// The search field, the drawn rows and the count line agree after the run as before it.
void TestCopySynchronization::searchTextFollowsTheRun()
{
    QFETCH(QString, search);
    QFETCH(bool, fromTheBubble);
    QFETCH(QStringList, filtered);

    QQuickItem *field = find(QStringLiteral("searchField"));
    QQuickItem *list = find(QStringLiteral("userSetList"));
    const qreal listHeight = list->height();
    click(field);
    for (const QChar c : search)
        QTest::keyClick(window(), c.toLatin1());
    click("magnifier");
    QVERIFY2(serveEventsUntil(
                 [&] { return !page()->property("filtering").toBool() && drawnRows() == filtered; },
                 kWait),
             qPrintable(field->property("text").toString() + ": " + drawnRows().join('|')));
    QCOMPARE(field->property("text").toString(), search);
    const QString count = QString::number(filtered.size() - 3);
    QVERIFY2(foundLine().endsWith(count), qPrintable(foundLine()));
    // The count has a line of its own, outside the list, which keeps its height.
    const QQuickItem *line = drawnItems(QStringLiteral("foundText")).constFirst();
    const QRectF lineArea = line->mapRectToScene(QRectF(0, 0, line->width(), line->height()));
    const QRectF listArea = list->mapRectToScene(QRectF(0, 0, list->width(), list->height()));
    QVERIFY2(!lineArea.intersects(listArea),
             qPrintable(QStringLiteral("%1,%2 in %3,%4")
                            .arg(lineArea.top())
                            .arg(lineArea.bottom())
                            .arg(listArea.top())
                            .arg(listArea.bottom())));
    QCOMPARE(list->height(), listHeight);

    QVERIFY(runToEnd(fromTheBubble));
    const QString shown = field->property("text").toString();
    const QStringList rows = drawnRows();
    if (shown.isEmpty()) {
        // The filter went with the run: every set is drawn, and no count.
        QCOMPARE(rows.size(), 3 + kOwnTemplates.size());
        for (const QString &name : kOwnTemplates)
            QVERIFY2(rows.contains(name), qPrintable(rows.join('|')));
        QCOMPARE(foundLine(), QString());
    } else {
        // The filter stayed: it is applied to the new rows, and counted.
        QCOMPARE(shown, search);
        QCOMPARE(rows, filtered);
        QVERIFY2(foundLine().endsWith(count), qPrintable(foundLine()));
    }
    QCOMPARE(m_manager->copyViewController().listModel()->getFilter(), shown);
}

void TestCopySynchronization::marksFollowTheRun_data()
{
    QTest::addColumn<QStringList>("marks");
    QTest::addColumn<QString>("gone");
    QTest::newRow("the marked set comes back") << QStringList{"Gyn_C"} << QString();
    QTest::newRow("the marked set is gone after the run") << QStringList{"Gyn_C"} << "Gyn_C";
    QTest::newRow("first, adjacent and last come back") << kOwnTemplates << QString();
    QTest::newRow("first and last, the first gone after the run")
        << QStringList{"Allgemein_A", "Gyn_C"} << "Allgemein_A";
}

// The marks and the buttons acting on them agree after the run as before it; with nothing
// marked, neither export nor delete is offered.
void TestCopySynchronization::marksFollowTheRun()
{
    QFETCH(QStringList, marks);
    QFETCH(QString, gone);

    click("multiSelectionEntry");
    QVERIFY(serveEventsUntil([this] { return drawn(find("multiSelectionPanel")); }, kWait));
    QVERIFY(!enabled("exportSelected"));
    for (const QString &name : qAsConst(marks)) {
        click(rowNamed(name));
        QVERIFY(serveEventsUntil([&] { return drawnRows().contains(name + " [x]"); }, kWait));
    }
    QVERIFY(enabled("exportSelected"));
    QVERIFY(enabled("deleteSelected"));
    if (!gone.isEmpty())
        QVERIFY(QFile::remove(FileSystem::getUserSetDirectory(kUser, UserSetTypeEnum::USER_TEMPLATE)
                              + "/" + gone + ".xml"));

    QVERIFY(runToEnd(true));
    QVERIFY(page()->property("multiSelection").toBool());
    const QStringList rows = drawnRows();
    for (const QString &name : kOwnTemplates) {
        const bool marked = marks.contains(name) && name != gone;
        QCOMPARE(rows.contains(name + " [x]"), marked);
        QCOMPARE(rows.contains(name), !marked && name != gone);
    }
    const bool anyStays = marks.size() > (gone.isEmpty() ? 0 : 1);
    QCOMPARE(enabled("exportSelected"), anyStays);
    QCOMPARE(enabled("deleteSelected"), anyStays);
    if (anyStays) {
        // The marked sets leave the list and their folder together; the others stay drawn.
        QStringList kept{"STANDARD TEMPLATES", "CUSTOM TEMPLATES"};
        QStringList keptFiles;
        for (const QString &name : kOwnTemplates)
            if (!marks.contains(name)) {
                kept << name;
                keptFiles << name + ".xml";
            }
        kept << "QUILO 3 DOWNLOADS";
        click("deleteSelected");
        QVERIFY2(serveEventsUntil([&] { return drawnRows() == kept; }, kWait),
                 qPrintable(drawnRows().join('|')));
        const QDir folder(FileSystem::getUserSetDirectory(kUser, UserSetTypeEnum::USER_TEMPLATE));
        QCOMPARE(folder.entryList({"*.xml"}, QDir::Files, QDir::Name), keptFiles);
        return;
    }
    // Nothing is marked: a click on either opens nothing and ends nothing.
    QSignalSpy exports(&m_manager->copyViewController(), &CopyViewController::exportFinished);
    click("exportSelected");
    click("deleteSelected");
    QCoreApplication::processEvents();
    QVERIFY(!dialogItem());
    QCOMPARE(exports.count(), 0);
    QVERIFY(page()->property("multiSelection").toBool());
    QCOMPARE(drawnRows().size(), 3 + kOwnTemplates.size() - 1);
}

void TestCopySynchronization::droppedObjectsAreNotAskedFor_data()
{
    QTest::addColumn<QString>("sequence");
    QTest::newRow("program page cancelled, log out and in") << "program";
    QTest::newRow("set shown, manual run, another module") << "module";
    QTest::newRow("set shown, manual run, log out") << "logout";
}

// Whoever remembers a set or a program by id lets go of it when it is dropped: no lookup of
// a dropped object is logged.
void TestCopySynchronization::droppedObjectsAreNotAskedFor()
{
    QFETCH(QString, sequence);

    click(rowNamed(QStringLiteral("Allgemein_A")));
    QVERIFY(serveEventsUntil([this] { return page()->property("showSet").toBool(); }, kWait));
    TestLog::clear();
    if (sequence == QLatin1String("program")) {
        QVERIFY(serveEventsUntil(
            [this] { return !drawnItems(QStringLiteral("programEntry")).isEmpty(); }, kWait));
        click(drawnItems(QStringLiteral("programEntry")).first());
        QVERIFY(serveEventsUntil([this] { return find(QStringLiteral("programCancel")); }, kWait));
        click("programCancel");
        QVERIFY(serveEventsUntil([this] { return !find(QStringLiteral("programPage")); }, kWait));
        QVERIFY(logOut());
        QVERIFY(signIn());
    } else {
        QVERIFY(runToEnd(true));
        if (sequence == QLatin1String("module")) {
            showDialog(QStringLiteral("ModuleDialog"));
            click("moduleTileChrono");
            QVERIFY(serveEventsUntil(
                [this] { return m_manager->mainViewController().currentPage() == 1; }, kWait));
        } else {
            QVERIFY(logOut());
        }
    }
    const QStringList entries = TestLog::entries();
    QVERIFY2(entries.filter(QStringLiteral("not found")).isEmpty(), qPrintable(entries.join('\n')));
    QVERIFY2(entries.filter(QStringLiteral("Unknown ")).isEmpty(), qPrintable(entries.join('\n')));
    // An id that was never known is still reported.
    TestLog::clear();
    QVERIFY(!m_manager->copyViewController().isUserSetModified(QStringLiteral("999999")));
    QCOMPARE(TestLog::entries().filter(QStringLiteral("999999")),
             (QStringList{"WARN  UserSet Id 999999 not found in the InstanceMap",
                          "WARN  Unknown UserSet Id 999999"}));
}

// The server goes while a template is being fetched: the page shows the local view with its
// own selection, the error dialog can be read and closes with one click, nothing is asked of
// the server while it is gone, and once it is back the same template is fetched.
void TestCopySynchronization::serverLostDuringAFetch()
{
    const QString local = QStringLiteral("Allgemein_A");
    click(rowNamed(local));
    QVERIFY(serveEventsUntil([this] { return page()->property("showSet").toBool(); }, kWait));
    const QString localId = page()->property("shownUserSetId").toString();

    // The server takes the request for the template and does not answer it.
    SimStandIns::setFaults(m_sims->server(), QStringLiteral("mute=2:2"));
    click("serverEntry");
    QString templ;
    QVERIFY(serveEventsUntil(
        [&] {
            templ = drawnRows().filter(QStringLiteral("Standard")).value(0);
            return page()->property("serverView").toBool() && !templ.isEmpty();
        },
        kWait));
    // The template requests the server received, by the name asked for.
    const auto templateRequests = [this] {
        QStringList names;
        for (const QString &line : m_sims->log().lines().filter(
                 QStringLiteral(" <- GetRequest: GetRequestType=2, Selector=2,")))
            names << line.mid(line.indexOf(QLatin1String("AdditionalInfo=")));
        return names;
    };
    m_sims->log().clear();
    click(rowNamed(templ));
    QObject *busy = page()->findChild<QObject *>(QStringLiteral("busyPopup"));
    QVERIFY(busy);
    QVERIFY(serveEventsUntil(
        [&] { return busy->property("visible").toBool() && templateRequests().size() == 1; },
        kWait));
    const QStringList asked = templateRequests();

    TestLog::clear();
    // Every request for a server set starts the busy state.
    QSignalSpy busyStates(&Processing::instance(), &Processing::deviceBusyChanged);
    const quint16 port = m_sims->server().port();
    m_sims->server().close();
    QVERIFY(serveEventsUntil([this] { return dialogItem() != nullptr; }, kWait));
    QCOMPARE(dialogItem()->property("header").toString(), QStringLiteral("Error"));
    QVERIFY(!busy->property("visible").toBool());
    QVERIFY(!Processing::instance().isBusy());
    QVERIFY(!page()->property("serverView").toBool());
    click("okButton");
    QVERIFY(!dialogItem());
    // The details show the local view's selection.
    QVERIFY(serveEventsUntil(
        [&] {
            return page()->property("showSet").toBool()
                && page()->property("shownUserSetId").toString() == localId;
        },
        kWait));
    QVERIFY(!busy->property("visible").toBool());
    // Nothing was asked of the server while it was gone.
    for (const QList<QVariant> &state : qAsConst(busyStates))
        QVERIFY(!state.at(0).toBool());
    QVERIFY2(TestLog::entries()
                 .filter(QStringLiteral("CopyViewController::requestFromServer"))
                 .isEmpty(),
             qPrintable(TestLog::entries().join('\n')));

    // Back again, the same template is asked for and shown.
    SimStandIns::setFaults(m_sims->server(), QString());
    QVERIFY(m_sims->server().listen(port));
    // The session logs in again by itself.
    QVERIFY(serveEventsUntil(
        [this] {
            return m_manager->communicationController().isKelvroServerConnected()
                && m_manager->loginViewController().isKelvroM2MConnected()
                && !m_manager->synchronizeService().isActive()
                && !m_manager->copyViewController().listModel()->isInLoop();
        },
        kWait));
    closeDialog();
    m_sims->log().clear();
    click("serverEntry");
    QVERIFY(serveEventsUntil([&] { return rowNamed(templ) != nullptr; }, kWait));
    click(rowNamed(templ));
    QVERIFY(serveEventsUntil(
        [&] {
            return page()->property("showSet").toBool() && !page()->property("busy").toBool()
                && page()->property("shownUserSetId").toString() != localId;
        },
        kWait));
    QCOMPARE(templateRequests(), asked);
    QVERIFY(!dialogItem());
}

void TestCopySynchronization::listOverItsLimitKeepsTheListedSets_data()
{
    QTest::addColumn<int>("requestType");
    QTest::addColumn<int>("selector");
    QTest::addColumn<int>("lines");
    // The dialog's two texts, in the user's language (English); none when the list is used.
    QTest::addColumn<QStringList>("dialog");
    // The run is the one of a new login, after a logout.
    QTest::addColumn<bool>("atLogin");
    const int sets = Protocol::GET_USERSET_LIST;
    const QStringList templates{
        "The server's list \"Standard templates\" holds more than 1000 entries and was not used.",
        "List not used:\n\"LIST_USERSET_TEMPLATES\""};
    QTest::newRow("1 000 templates") << sets << 2 << 1000 << QStringList() << false;
    QTest::newRow("1 001 templates") << sets << 2 << 1001 << templates << false;
    QTest::newRow("1 001 templates at a login") << sets << 2 << 1001 << templates << true;
    QTest::newRow("201 descriptions")
        << int(Protocol::GET_FIRMWARE_LIST) << 0 << 201
        << QStringList{"The server's list \"Software updates\" holds more than 200 entries and "
                       "was not used.",
                       "List not used:\n\"LIST_FIRMWARE\""}
        << false;
    QTest::newRow("20 001 downloads on the server")
        << sets << 1 << 20001
        << QStringList{"The server's list \"QUILO 3 downloads on the server\" holds more than "
                       "20000 entries and was not used.",
                       "List not used:\n\"LIST_QUILO3_DOWNLOADS\""}
        << false;
}

// A list over its limit fails the run after its other steps, under the list's name and
// limit; the server sets listed before the run stay listed (none after a login), and no
// synchronisation is stored.
void TestCopySynchronization::listOverItsLimitKeepsTheListedSets()
{
    QFETCH(int, requestType);
    QFETCH(int, selector);
    QFETCH(int, lines);
    QFETCH(QStringList, dialog);
    QFETCH(bool, atLogin);
    const bool used = dialog.isEmpty();
    const bool downloads = requestType == Protocol::GET_USERSET_LIST && selector == 1;
    const QString newSet = QStringLiteral("QUILO3_Neu_300001_250701_080000_V1.xml");
    saveLocalDownload(newSet);
    const QStringList serverRows = serverViewRows();
    QVERIFY2(serverRows.size() > 2, qPrintable(serverRows.join('|')));
    SynchronizeService &sync = m_manager->synchronizeService();
    // A day long past, so that a run in the same second as the login's shows.
    const QDateTime lastSync(QDate(2025, 1, 2), QTime(3, 4, 5));
    m_manager->settingsService().setLastServerSync(lastSync);
    if (atLogin)
        QVERIFY(logOut());

    // The stand-in leaves that list to the test, which answers it with a long one.
    QStringList longList;
    for (int i = 1; i <= lines; ++i)
        longList << QStringLiteral("QUILO3_Lang%1_400001_250601_080000_V1.%2:1")
                        .arg(i)
                        .arg(requestType == Protocol::GET_FIRMWARE_LIST ? "esb" : "xml");
    SimStandIns::setFaults(m_sims->server(),
                           QStringLiteral("mute=%1%2")
                               .arg(requestType)
                               .arg(requestType == Protocol::GET_USERSET_LIST
                                        ? QStringLiteral(":%1").arg(selector)
                                        : QString()));
    const QObject answering;
    connect(&m_sims->server().peer(), &TestPeer::recordReceived, &answering,
            [&](const QByteArray &record) {
                if (MessageBase(record).CommandType != Protocol::GET_REQUEST)
                    return;
                const GetRequest request(record);
                if (request.GetRequestType != requestType
                    || (requestType == Protocol::GET_USERSET_LIST && request.Selector != selector))
                    return;
                const FileTransfer answer(1, false,
                                          requestType == Protocol::GET_FIRMWARE_LIST
                                              ? int(Protocol::LIST_FIRMWARE)
                                              : int(Protocol::LIST_USERSETS),
                                          QString(), QString(), selector,
                                          longList.join(QStringLiteral("\r\n")).toUtf8(), 0);
                QTimer::singleShot(0, &sync, [&sync, answer] { sync.listReceived(answer); });
            });

    QVERIFY(atLogin ? signIn() : runToEnd(true));
    QVERIFY(serveEventsUntil([&] { return used || inDialog(QStringLiteral("okButton")); }, kWait));
    QCOMPARE(sync.getLastSyncDateTime() != lastSync, used);
    // The run's other steps were done: the new download went up unless the server's list of
    // downloads could not be read.
    QCOMPARE(m_sims->data()
                 .fileNames(QLatin1String(SimDataFolder::ServerDownloads), {"*.xml"})
                 .contains(newSet),
             !downloads);
    if (used) {
        QVERIFY(!dialogItem());
        QCOMPARE(m_manager->userSetStorage().serverTemplateCount(), lines);
        QVERIFY(serverViewRows() != serverRows);
        return;
    }
    QCOMPARE(inDialog(QStringLiteral("syncErrorTitle"))->property("text").toString(),
             QStringLiteral("Synchronization failed"));
    QCOMPARE(inDialog(QStringLiteral("syncErrorMessage"))->property("text").toString(),
             dialog.at(0));
    QCOMPARE(inDialog(QStringLiteral("syncErrorLastFile"))->property("text").toString(),
             dialog.at(1));
    click(inDialog(QStringLiteral("okButton")));
    QVERIFY(serveEventsUntil([this] { return !dialogItem(); }, kWait));
    const QStringList after = serverViewRows();
    if (atLogin) {
        // Nothing was listed before: the downloads, and no template.
        QCOMPARE(after.indexOf("QUILO 3 DOWNLOADS"), after.indexOf("STANDARD TEMPLATES") + 1);
        QVERIFY2(after.size() > 2, qPrintable(after.join('|')));
        return;
    }
    // The server's sets as listed before the run, the unread list's among them; a list that
    // was read brings the upload.
    for (const QString &row : serverRows)
        QVERIFY2(after.contains(row), qPrintable(row + " not in " + after.join('|')));
    QCOMPARE(after.size(), serverRows.size() + (downloads ? 0 : 1));
}

void TestCopySynchronization::failedRunKeepsTheListsInUse_data()
{
    QTest::addColumn<bool>("cancel");
    QTest::newRow("timed out at the re-fetch") << false;
    QTest::newRow("cancelled at the re-fetch") << true;
}

// A run that does not complete leaves the server's lists of the last completed run in use:
// the server marks, the bubble's count and the server view stay as they were. The next
// completed run brings the server's lists as they are then.
void TestCopySynchronization::failedRunKeepsTheListsInUse()
{
    QFETCH(bool, cancel);
    // The own templates make room for the downloads' rows.
    QVERIFY(QDir(FileSystem::getUserSetDirectory(kUser, UserSetTypeEnum::USER_TEMPLATE))
                .removeRecursively());
    for (int i = 1; i <= 3; ++i)
        saveLocalDownload(QStringLiteral("QUILO3_Gesichert%1_300001_250701_080000_V1.xml").arg(i));
    QVERIFY(runToEnd(true));
    QVERIFY2(serverMarks() == 3, qPrintable(drawnRows().join('|')));
    QCOMPARE(pendingLine(), QStringLiteral("No unsecured QUILO 3 download"));
    const QStringList serverRows = serverViewRows();
    // The failed run uploads this one; only a completed run sees it on the server.
    saveLocalDownload(QStringLiteral("QUILO3_Neu_300009_250701_090000_V1.xml"));

    SynchronizeService &sync = m_manager->synchronizeService();
    auto muting = std::make_unique<QObject>();
    connect(&sync, &SynchronizeService::isSynchingChanged, muting.get(), [this, &sync] {
        if (sync.isSynching())
            SimStandIns::setFaults(m_sims->server(), QStringLiteral("mute=1:1"));
    });
    QSignalSpy completed(&sync, &SynchronizeService::syncCompleted);
    QSignalSpy failed(&sync, &SynchronizeService::syncTimeout);
    click("serverStatusIcon");
    click("syncButton");
    // The re-fetch of the downloads is asked and never answered.
    QVERIFY(serveEventsUntil([&] { return sync.canCancel(); }, kWait));
    muting.reset();
    if (cancel)
        click("cancelButton");
    else
        sync.setClock([] { return QDateTime::currentDateTimeUtc().addSecs(3600); });
    AllUserSetsListModel *list = m_manager->copyViewController().listModel();
    QVERIFY(serveEventsUntil(
        [&] {
            return completed.count() > 0 && !sync.isActive() && !list->isInLoop()
                && inDialog(QStringLiteral("okButton"));
        },
        kWait));
    sync.setClock({});
    QCOMPARE(failed.count(), 1);
    QCOMPARE(failed.first().mid(0, 2), (cancel ? QVariantList{1u, 0u} : QVariantList{0u, 7u}));
    click(inDialog(QStringLiteral("okButton")));
    QVERIFY(serveEventsUntil([this] { return !dialogItem(); }, kWait));

    QVERIFY(serveEventsUntil([this] { return drawnRows().size() == 3 + 4; }, kWait));
    QCOMPARE(serverMarks(), 3);
    QCOMPARE(pendingLine(), QStringLiteral("1 unsecured QUILO 3 download"));
    QCOMPARE(serverViewRows(), serverRows);

    SimStandIns::setFaults(m_sims->server(), QString());
    QVERIFY(runToEnd(true));
    QCOMPARE(serverMarks(), 4);
    QCOMPARE(pendingLine(), QStringLiteral("No unsecured QUILO 3 download"));
    QCOMPARE(serverViewRows().size(), serverRows.size() + 1);
}

OSTREL_TEST_MAIN(TestCopySynchronization)
#include "tst_copysynchronization.moc"
