/*
 * Drives CopyViewController against a real UserSetStorage, a FakeRights object and XML files
 * written into a freshly wiped user folder. init builds a new storage and controller for every
 * test and writes one user template with one group holding one program; cleanup destroys them in
 * reverse order. Most tests call reload(), which gives the controller the user and then reloads
 * the sets, and then act through the controller's public slots. They check the storage, the list
 * and string models, the emitted signals and the exact TestLog lines. documentWith() produces
 * documents of any size from validDocument, and the full-disk tests skip when no SmallDisk can be
 * mounted.
 */
#include "SmallDisk.h"
#include "TestFiles.h"
#include "TestLog.h"
#include "TestMain.h"
#include "ValidUserSetDocument.h"

#include "ShippedCatalog.h"
#include "communication/AuthorizationMatrix.h"
#include "communication/FileTransfer.h"
#include "core/FileSystem.h"
#include "core/Processing.h"
#include "core/StringListModel.h"
#include "core/UserSetTypeEnum.h"
#include "session/UserFunctionEnum.h"
#include "session/UserRoleEnum.h"
#include "userset/AllUserSetsFilterModel.h"
#include "userset/AllUserSetsListModel.h"
#include "userset/CopyViewController.h"
#include "userset/ICopyRights.h"
#include "userset/ProgramGroup.h"
#include "userset/ProgramViewController.h"
#include "userset/UserProgram.h"
#include "userset/UserSet.h"
#include "userset/UserSetName.h"
#include "userset/UserSetStorage.h"
#include "userset/XmlUserSetSerializer.h"

#include <QAbstractItemModelTester>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QQmlEngine>
#include <QSignalSpy>

OSTREL_PRIVATE_MOUNTS;

namespace {

// The user whose folders every test writes to and reads from.
const QString kUser = QStringLiteral("copy@demo.ostrel.test");
// The local user template that init writes into the USER_TEMPLATE folder.
const QString kTemplate = QStringLiteral("QUILO3_Eigene_Vorlage_250501_090000_V1.xml");
// kServerDownload and kServerTemplate are the names the tests hand in as the server's lists and
// send back as its answers.
const QString kServerDownload
    = QStringLiteral("QUILO3_Allgemeinchirurgie_100234_250520_100000_V1.xml");
const QString kServerTemplate = QStringLiteral("QUILO3_Standard_Vorlage_250501_090000_V1.xml");

// ICopyRights whose answers are plain public flags, so a test can grant or withhold each right
// between calls; all three are granted by default.
class FakeRights : public ICopyRights
{
public:
    // Read by isAllowedCopyEdit; the rights test sets each flag from its data row before acting.
    bool edit = true;
    bool device = true;
    bool importExport = true;
    bool isAllowedCopyEdit() const override { return edit; }
    bool isAllowedCopyDeviceFiletransfer() const override { return device; }
    bool isAllowedCopyImportExport() const override { return importExport; }
};

// The valid document with the given numbers of groups (G1, G2, ...) and of programs in each
// (P1, P2, ...).
QByteArray documentWith(int groups, int programs)
{
    // Cuts the first group out of validDocument, from "  <Programmgruppe" through the first
    // "</Programmgruppe>\n", and within it the first program. It repeats that program with Name
    // "P1" renamed to P1..Pn and then that group with G1 renamed to G1..Gn, and splices the groups
    // back in place of the original one. E.g. documentWith(2, 3) gives G1 and G2, each holding P1,
    // P2 and P3. programs = 0 gives empty groups and groups = 0 gives none.
    const QByteArray doc(validDocument);
    const QByteArray groupEnd("</Programmgruppe>\n");
    const int gs = doc.indexOf("  <Programmgruppe");
    const int ge = doc.indexOf(groupEnd) + groupEnd.size();
    QByteArray group = doc.mid(gs, ge - gs);
    const QByteArray programEnd("</Programm>\n");
    const int ps = group.indexOf("    <Programm ");
    const int pe = group.indexOf(programEnd) + programEnd.size();
    const QByteArray program = group.mid(ps, pe - ps);
    QByteArray programsBlock;
    for (int p = 1; p <= programs; ++p)
        programsBlock
            += QByteArray(program).replace("Name=\"P1\"", "Name=\"P" + QByteArray::number(p) + '"');
    // The group's text before and after its first program is kept, so the group's own attributes
    // and any trailing content survive the repetition.
    group = group.left(ps) + programsBlock + group.mid(pe);
    QByteArray groupsBlock;
    for (int g = 1; g <= groups; ++g)
        groupsBlock += QByteArray(group).replace(
            "Programmgruppe Name=\"G1\"", "Programmgruppe Name=\"G" + QByteArray::number(g) + '"');
    return doc.left(gs) + groupsBlock + doc.mid(ge);
}

QString pathIn(int type, const QString &name)
{
    // Full path of a file in kUser's folder for the given set type.
    return QDir(FileSystem::getUserSetDirectory(kUser, type)).filePath(name);
}

FileTransfer answer(const QString &name, int selector, const QByteArray &data)
{
    // Builds the received transfer the controller's receive slots take, with only the file name,
    // selector and contents varying.
    return FileTransfer(0, false, 1, QString(), name, selector, data, 0);
}

QStringList entriesWith(const QString &text)
{
    // TestLog lines that contain the text anywhere, in the order they were written.
    return TestLog::entries().filter(text);
}

} // namespace

class TestCopyViewController : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void groupLimit();
    void programLimit();
    void programModelsAskedForWhileShownStay();
    void programCopyTakesTheNextFreeName();
    void programListsAreFoundByGroup();
    void busyWarningAndTimeOut();
    void mismatchedAnswerIsOnlyStored();
    void matchingAnswerShowsTheSet();
    void listLoopKeepsThePendingRequest();
    void unreadableAnswerIsRequestedOnceMore();
    void serverSetOnAFullDiskEndsTheWait();
    void neverReadServerSetIsNotTakenOver();
    void takeOverOfAFetchedTemplate();
    void viewSwitchActsOnTheViewsOwnSelection();
    void sameSecondGeneratorSetReplacesTheSelectedRow();
    void savingAModifiedSetEmptiesItsDeviceValues_data();
    void savingAModifiedSetEmptiesItsDeviceValues();
    void failedSaveKeepsTheEdits_data();
    void failedSaveKeepsTheEdits();
    void fullDiskStoresNothing_data();
    void fullDiskStoresNothing();
    void typedNames_data();
    void typedNames();
    void rights_data();
    void rights();
    void nothingMarkedActsOnNothing_data();
    void nothingMarkedActsOnNothing();
    void listLoopEndIsNoWarning_data();
    void listLoopEndIsNoWarning();
    void droppedProgramIsLetGo_data();
    void droppedProgramIsLetGo();
    void pictogramAndSetupSwitchAreEdits_data();
    void pictogramAndSetupSwitchAreEdits();
    void importThatFilesNothingChangesNothing_data();
    void importThatFilesNothingChangesNothing();
    void catalogueIsNeverOverwritten();
    void serverListNotGivenKeepsTheListedSets_data();
    void serverListNotGivenKeepsTheListedSets();
    void reloadLogsItsCounts();
    void pendingUploadCount();
    void marksThroughReloadAndDelete_data();
    void marksThroughReloadAndDelete();
    void marksFollowTheServersStamps_data();
    void marksFollowTheServersStamps();
    void loopsLookUpEachFolderOnce_data();
    void loopsLookUpEachFolderOnce();
    void smallRules();

private:
    // The default arguments pass both server lists as given but empty, which lists no server sets.
    void reload(const QVector<UserSetInfo> &downloads = {},
                const QVector<UserSetInfo> &templates = {});
    // Returns null unless exactly one set of that type is stored, so a QVERIFY on the result also
    // checks the count.
    UserSet *onlySetOfType(int type) const;

    // Declared before m_copy; cleanup resets m_copy first because the controller was handed this
    // storage's raw pointer.
    std::unique_ptr<UserSetStorage> m_storage;
    std::unique_ptr<CopyViewController> m_copy;
    // A member so that the pointer given to setRights stays valid for the controller's whole life.
    FakeRights m_rights;
};

void TestCopyViewController::initTestCase()
{
    // Registering the enums lets QSignalSpy record exportFinished and importRefused arguments,
    // which the tests read back with qvariant_cast.
    TestLog::initialize();
    qRegisterMetaType<ExportStatusEnum::ExportStatus>();
    qRegisterMetaType<ImportRefusalEnum::ImportRefusal>();
    QVERIFY(loadShippedCatalog());
}

void TestCopyViewController::init()
{
    // Each test starts from an empty users folder, so files written by earlier tests cannot show
    // up as stored sets.
    QDir(FileSystem::getUsersFolderPath()).removeRecursively();
    FileSystem::createUserFolders(kUser);
    TestFiles::put(pathIn(UserSetTypeEnum::USER_TEMPLATE, kTemplate), documentWith(1, 1));
    // Restores all three rights, since the rights test leaves its row's flags behind.
    m_rights = FakeRights();
    m_storage = std::make_unique<UserSetStorage>();
    m_copy
        = std::make_unique<CopyViewController>(nullptr, m_storage.get(), nullptr, nullptr, nullptr);
    m_copy->setRights(&m_rights);
    // Cleared last, so the lines written while setting up are never counted by a test's log
    // checks.
    TestLog::clear();
}

void TestCopyViewController::cleanup()
{
    // The controller goes before the storage it points into.
    m_copy.reset();
    m_storage.reset();
    // An empty function hands the name generator back its normal clock, undoing the fixed stamp
    // sameSecondGeneratorSetReplacesTheSelectedRow installs.
    UserSetName::setClock({});
    // A request still pending at the end of a test would leave the shared Processing singleton
    // busy for the next one.
    if (Processing::instance().isBusy())
        Processing::instance().end();
}

void TestCopyViewController::reload(const QVector<UserSetInfo> &downloads,
                                    const QVector<UserSetInfo> &templates)
{
    m_copy->setUser(kUser);
    m_copy->reloadUserSets(kUser, downloads, templates);
}

UserSet *TestCopyViewController::onlySetOfType(int type) const
{
    const QList<UserSet *> sets = m_storage->userSetsOfType(type);
    return sets.size() == 1 ? sets.first() : nullptr;
}

void TestCopyViewController::groupLimit()
{
    // 19 groups, one below the maximum of 20 that the assertions below show.
    TestFiles::put(pathIn(UserSetTypeEnum::USER_TEMPLATE, kTemplate), documentWith(19, 1));
    reload();
    UserSet *set = onlySetOfType(UserSetTypeEnum::USER_TEMPLATE);
    QVERIFY(set);
    m_copy->selectUserSetById(set->id());
    m_copy->processUserSetSelection(set->id());
    QVERIFY(m_copy->isAddProgramGroupEnabled());
    QSignalSpy enabled(m_copy.get(), &CopyViewController::isAddProgramGroupEnabledChanged);

    // An empty name is accepted here; the new group arrives with one program and fills the last
    // free place, so the add action turns disabled and its change signal fires.
    m_copy->createNewProgramGroup(set->id(), QString(), QStringLiteral("GYN"));
    QCOMPARE(int(set->programGroups().size()), 20);
    QCOMPARE(set->programGroups().back()->programs().size(), size_t(1));
    QCOMPARE(m_copy->programPackagesModel()->rowCount(), 20);
    QVERIFY(set->isModified());
    QVERIFY(enabled.count() > 0);
    QVERIFY(!m_copy->isAddProgramGroupEnabled());

    TestLog::clear();
    // At 20 groups, both a new group and a copy are refused and the count stays. Only the
    // new-group refusal is compared exactly, because the log was cleared just before it.
    m_copy->createNewProgramGroup(set->id(), QStringLiteral("One too many"), QString());
    QCOMPARE(int(set->programGroups().size()), 20);
    QCOMPARE(TestLog::entries(),
             QStringList{"ERROR CopyViewController::createNewProgramGroup: Cannot add new "
                         "ProgramGroup: Maximum number of ProgramGroups per UserSet reached"});
    m_copy->addProgramGroupCopy(set->id(), set->programGroups().front()->id(),
                                CopyViewController::LAST_ELEMENT);
    QCOMPARE(int(set->programGroups().size()), 20);
}

void TestCopyViewController::programLimit()
{
    // 14 programs, one below the per-group maximum of 15.
    TestFiles::put(pathIn(UserSetTypeEnum::USER_TEMPLATE, kTemplate), documentWith(1, 14));
    reload();
    UserSet *set = onlySetOfType(UserSetTypeEnum::USER_TEMPLATE);
    QVERIFY(set);
    m_copy->processUserSetSelection(set->id());
    ProgramGroup *group = set->programGroups().front().get();
    // The controller's model for this group; it must grow together with the group.
    StringListModel *programs = m_copy->getProgramsForPackage(set->id(), group->id());
    QCOMPARE(programs->rowCount(), 14);

    // Index 0 and an empty name; the new program arrives with a single level.
    m_copy->createNewProgram(set->id(), group->id(), QString(), 0);
    QCOMPARE(int(group->programs().size()), 15);
    QCOMPARE(programs->rowCount(), 15);
    QCOMPARE(group->programs().back()->levels().size(), size_t(1));

    TestLog::clear();
    // Both refusals are logged as ERROR, in call order, and neither adds a program.
    m_copy->createNewProgram(set->id(), group->id(), QStringLiteral("P16"), 0);
    m_copy->addProgramCopy(set->id(), group->id(), group->programs().front()->id(),
                           CopyViewController::LAST_ELEMENT);
    QCOMPARE(int(group->programs().size()), 15);
    QCOMPARE(TestLog::entries(),
             (QStringList{"ERROR CopyViewController::createNewProgram: Cannot add new "
                          "UserProgram: Maximum number of UserPrograms per ProgramGroup reached",
                          "ERROR CopyViewController::addProgramCopy: Cannot add new "
                          "UserProgram: Maximum number of UserPrograms per ProgramGroup "
                          "reached"}));
}

// The page asks for each group's programs as soon as the group appears; showing the same set
// again must not free the models it asked for while the groups were filled.
void TestCopyViewController::programModelsAskedForWhileShownStay()
{
    // Two groups of three programs each; the lambda below asks for each group's model as the page
    // does.
    TestFiles::put(pathIn(UserSetTypeEnum::USER_TEMPLATE, kTemplate), documentWith(2, 3));
    reload();
    UserSet *set = onlySetOfType(UserSetTypeEnum::USER_TEMPLATE);
    QVERIFY(set);
    QList<QPointer<StringListModel>> asked;
    StringListModel *groups = m_copy->programPackagesModel();
    connect(groups, &QAbstractItemModel::rowsInserted, this,
            [&](const QModelIndex &, int first, int last) {
                for (int row = first; row <= last; ++row)
                    asked << m_copy->getProgramsForPackage(set->id(), groups->elementAt(row)->id());
            });
    // The second pass shows the same set again; the models asked for in that pass must survive it.
    for (int showing = 0; showing < 2; ++showing) {
        asked.clear();
        m_copy->processUserSetSelection(set->id());
        QCOMPARE(asked.size(), 2);
        // Runs pending deleteLater calls now, so a model scheduled for deletion would turn its
        // QPointer null before the checks below.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        for (const QPointer<StringListModel> &programs : asked) {
            QVERIFY(programs);
            QCOMPARE(programs->rowCount(), 3);
        }
    }
    // "-1" hands out the first kept model, which is the first one asked for in the last pass.
    QCOMPARE(m_copy->getProgramsForPackage(set->id(), "-1"), asked.front().data());
}

void TestCopyViewController::programCopyTakesTheNextFreeName()
{
    QByteArray doc = documentWith(2, 2);
    // Group G2 holds "A" and "A2"; group G1's first program is "A" as well.
    doc.replace("Name=\"P1\"", "Name=\"A\"");
    const int second = doc.indexOf("Programmgruppe Name=\"G2\"");
    const int p2 = doc.indexOf("Name=\"P2\"", second);
    // Nine characters is the length of Name="P2", so only the name inside G2 becomes "A2".
    doc.replace(p2, 9, "Name=\"A2\"");
    TestFiles::put(pathIn(UserSetTypeEnum::USER_TEMPLATE, kTemplate), doc);
    reload();
    UserSet *set = onlySetOfType(UserSetTypeEnum::USER_TEMPLATE);
    QVERIFY(set);
    m_copy->processUserSetSelection(set->id());
    const ProgramGroup *g1 = set->programGroups()[0].get();
    ProgramGroup *g2 = set->programGroups()[1].get();
    StringListModel *programs = m_copy->getProgramsForPackage(set->id(), g2->id());
    // G1's "A" is copied in front of G2's first program. "A" and "A2" are taken in G2, so the copy
    // is named "A3" and appears at row 0 in both the group and its model.
    m_copy->addProgramCopy(set->id(), g2->id(), g1->programs().front()->id(),
                           g2->programs().front()->id());
    QCOMPARE(int(g2->programs().size()), 3);
    QCOMPARE(g2->programs()[0]->name(), QStringLiteral("A3"));
    QCOMPARE(programs->elementAt(0)->text(), QStringLiteral("A3"));
    QVERIFY(set->isModified());
}

// Each group's list is found by the group's id: neither by the page's row, which a group copied
// in front shifts, nor by equal contents, which two empty groups share.
void TestCopyViewController::programListsAreFoundByGroup()
{
    // Two empty groups in the tested template, plus a second template whose only program is the
    // copy source.
    TestFiles::put(pathIn(UserSetTypeEnum::USER_TEMPLATE, kTemplate), documentWith(2, 0));
    TestFiles::put(pathIn(UserSetTypeEnum::USER_TEMPLATE, QStringLiteral("Other.xml")),
                   documentWith(1, 1));
    reload();
    UserSet *set = nullptr;
    UserProgram *source = nullptr;
    // Tells the two files' sets apart by their group counts, since their ids are not known
    // beforehand.
    for (UserSet *each : m_storage->localUserSets()) {
        if (each->programGroups().size() == 2)
            set = each;
        else if (!each->programGroups().empty())
            source = each->programGroups()[0]->programs()[0].get();
    }
    QVERIFY(set && source);
    m_copy->processUserSetSelection(set->id());
    const QString g1 = set->programGroups()[0]->id();
    const QString g2 = set->programGroups()[1]->id();
    StringListModel *first = m_copy->getProgramsForPackage(set->id(), g1);
    StringListModel *second = m_copy->getProgramsForPackage(set->id(), g2);
    // Two empty groups have equal contents, yet each must get its own model.
    QVERIFY(first != second);

    // A copy into the second of two empty groups is listed there.
    m_copy->addProgramCopy(set->id(), g2, source->id(), CopyViewController::LAST_ELEMENT);
    QCOMPARE(first->rowCount(), 0);
    QCOMPARE(second->rowCount(), 1);

    // A group copied in front shifts the rows; a program added by the old row of the second
    // group still lands in that group's list.
    m_copy->addProgramGroupCopy(set->id(), g2, g1);
    m_copy->createNewProgram(set->id(), g2, QStringLiteral("Neu"), 1);
    QCOMPARE(set->programGroups()[2]->id(), g2);
    QCOMPARE(second->rowCount(), 2);
    QCOMPARE(second->elementAt(1)->text(), QStringLiteral("Neu"));
    QCOMPARE(first->rowCount(), 0);

    // Moving within the group changes the list the page holds.
    m_copy->swapPrograms(set->id(), g2, second->elementAt(1)->id(), second->elementAt(0)->id(), 0);
    QCOMPARE(second->elementAt(0)->text(), QStringLiteral("Neu"));
    QCOMPARE(m_copy->getProgramsForPackage(set->id(), g2), second);
}

void TestCopyViewController::busyWarningAndTimeOut()
{
    // One download and one template listed by the server, neither fetched yet, so selecting either
    // sends a request.
    reload({UserSetInfo(kServerDownload, QString())}, {UserSetInfo(kServerTemplate, QString())});
    const QString download = onlySetOfType(UserSetTypeEnum::KELVRO_SERVER_QUILO3_DOWNLOAD)->id();
    const QString templ = onlySetOfType(UserSetTypeEnum::KELVRO_SERVER_GENERAL_TEMPLATE)->id();
    // 50 ms keeps the wait for downloadTimedOut short.
    m_copy->setRequestTimeout(50);
    QSignalSpy busy(m_copy.get(), &CopyViewController::deviceBusyChanged);
    QSignalSpy timedOut(m_copy.get(), &CopyViewController::downloadTimedOut);

    // The selection starts a request: the set's id becomes pending, Processing turns busy, and
    // deviceBusyChanged(true) fires once.
    m_copy->processUserSetSelection(download);
    QCOMPARE(m_copy->pendingRequestId(), download);
    QVERIFY(Processing::instance().isBusy());
    QCOMPARE(busy.count(), 1);
    QCOMPARE(busy.first().first().toBool(), true);

    TestLog::clear();
    // A second selection while a request is pending is only logged as a WARN line; the pending id
    // stays the first set's.
    m_copy->processUserSetSelection(templ);
    QCOMPARE(m_copy->pendingRequestId(), download);
    QCOMPARE(TestLog::entries(),
             QStringList{QStringLiteral("WARN  CopyViewController::processUserSetSelection: busy "
                                        "getting userSetId=%1 when %2 is requestet")
                             .arg(download, templ)});

    // QTRY_COMPARE polls for up to five seconds while the event loop runs, which lets the 50 ms
    // timer fire.
    QTRY_COMPARE(timedOut.count(), 1);
    QVERIFY(m_copy->pendingRequestId().isEmpty());
    QVERIFY(!Processing::instance().isBusy());
    QCOMPARE(busy.last().first().toBool(), false);

    // Free again: the next selection asks.
    m_copy->processUserSetSelection(templ);
    QCOMPARE(m_copy->pendingRequestId(), templ);
}

void TestCopyViewController::mismatchedAnswerIsOnlyStored()
{
    reload({UserSetInfo(kServerDownload, QString())}, {UserSetInfo(kServerTemplate, QString())});
    UserSet *download = onlySetOfType(UserSetTypeEnum::KELVRO_SERVER_QUILO3_DOWNLOAD);
    m_copy->processUserSetSelection(download->id());

    // The right name under the other selector, and another name under the right one.
    m_copy->kelvroServerUserSetReceived(answer(kServerDownload, 2, documentWith(1, 1)));
    m_copy->kelvroServerUserSetReceived(answer(kServerTemplate, 1, documentWith(1, 1)));
    QCOMPARE(m_copy->pendingRequestId(), download->id());
    QCOMPARE(download->loadState(), int(UserSetInfo::NotLoaded));
    QVERIFY(Processing::instance().isBusy());
    QVERIFY(QFileInfo::exists(
        pathIn(UserSetTypeEnum::KELVRO_SERVER_GENERAL_TEMPLATE, kServerDownload)));
}

void TestCopyViewController::matchingAnswerShowsTheSet()
{
    reload({UserSetInfo(kServerDownload, QString())});
    UserSet *download = onlySetOfType(UserSetTypeEnum::KELVRO_SERVER_QUILO3_DOWNLOAD);
    m_copy->processUserSetSelection(download->id());
    QSignalSpy timedOut(m_copy.get(), &CopyViewController::downloadTimedOut);

    // The matching answer ends the wait and loads the set. The set is shown with its three groups
    // and the two setup switches and named as the last received server set; no time-out fires.
    m_copy->kelvroServerUserSetReceived(answer(kServerDownload, 1, documentWith(3, 1)));
    QVERIFY(m_copy->pendingRequestId().isEmpty());
    QVERIFY(!Processing::instance().isBusy());
    QCOMPARE(download->loadState(), int(UserSetInfo::ServerSetLocal));
    QCOMPARE(download->fileName(), kServerDownload);
    QCOMPARE(m_copy->currentUserSetId(), download->id());
    QCOMPARE(m_copy->programPackagesModel()->rowCount(), 3);
    QCOMPARE(m_copy->setupModel()->rowCount(), 2);
    QCOMPARE(m_copy->lastReceivedServerSet(), download->displayName());
    QCOMPARE(timedOut.count(), 0);
}

void TestCopyViewController::listLoopKeepsThePendingRequest()
{
    reload({UserSetInfo(kServerDownload, QString())});
    UserSet *download = onlySetOfType(UserSetTypeEnum::KELVRO_SERVER_QUILO3_DOWNLOAD);
    m_copy->processUserSetSelection(download->id());
    QSignalSpy busy(m_copy.get(), &CopyViewController::deviceBusyChanged);

    // How every list loop ends.
    Processing::instance().tick(true, 25);
    Processing::instance().end();

    QCOMPARE(m_copy->pendingRequestId(), download->id());
    QVERIFY(Processing::instance().isBusy());
    // Every deviceBusyChanged recorded in between must have said busy.
    for (const QList<QVariant> &signal : qAsConst(busy))
        QVERIFY(signal.first().toBool());

    // A dropped connection ends the request and leaves the server view.
    m_copy->setServerViewSelected(true);
    QSignalSpy timedOut(m_copy.get(), &CopyViewController::downloadTimedOut);
    QSignalSpy view(m_copy.get(), &CopyViewController::selectedViewChanged);
    // A lost connection counts as a time-out: the request ends, busy clears, and the list falls
    // back to the local view.
    m_copy->onKelvroServerDisconnected();
    QVERIFY(m_copy->pendingRequestId().isEmpty());
    QVERIFY(!Processing::instance().isBusy());
    QCOMPARE(timedOut.count(), 1);
    QVERIFY(!m_copy->serverViewSelected());
    QCOMPARE(m_copy->listModel()->currentView(), int(SelectedViewEnum::Sel_LocalView));
    QVERIFY(view.count() > 0);
}

void TestCopyViewController::unreadableAnswerIsRequestedOnceMore()
{
    reload({UserSetInfo(kServerDownload, QString())});
    UserSet *download = onlySetOfType(UserSetTypeEnum::KELVRO_SERVER_QUILO3_DOWNLOAD);
    m_copy->processUserSetSelection(download->id());
    QSignalSpy timedOut(m_copy.get(), &CopyViewController::downloadTimedOut);
    // The first 200 bytes of a valid document, so the data cannot be read as a user set.
    const QByteArray broken = documentWith(1, 1).left(200);

    // The first unreadable answer is asked for again: the request stays pending and no time-out
    // fires.
    m_copy->kelvroServerUserSetReceived(answer(kServerDownload, 1, broken));
    QCOMPARE(m_copy->pendingRequestId(), download->id());
    QVERIFY(Processing::instance().isBusy());
    QCOMPARE(timedOut.count(), 0);

    TestLog::clear();
    // A second unreadable answer gives up with one ERROR line. The set stays unloaded under its
    // name and no file is left in the download folder.
    m_copy->kelvroServerUserSetReceived(answer(kServerDownload, 1, broken));
    QVERIFY(m_copy->pendingRequestId().isEmpty());
    QCOMPARE(timedOut.count(), 1);
    QVERIFY(!Processing::instance().isBusy());
    QCOMPARE(download->loadState(), int(UserSetInfo::NotLoaded));
    QCOMPARE(download->fileName(), kServerDownload);
    QVERIFY(!QFileInfo::exists(
        pathIn(UserSetTypeEnum::KELVRO_SERVER_QUILO3_DOWNLOAD, kServerDownload)));
    QCOMPARE(entriesWith("CopyViewController::kelvroServerUserSetReceived"),
             QStringList{QStringLiteral("ERROR CopyViewController::kelvroServerUserSetReceived: "
                                        "Failed to retrieve user set: %1.")
                             .arg(download->displayName())});
}

// The awaited set from the server does not fit: one line says why, nothing of it is left,
// and the wait ends at once with the page's message instead of with the time-out.
void TestCopyViewController::serverSetOnAFullDiskEndsTheWait()
{
    reload({UserSetInfo(kServerDownload, QString())});
    UserSet *download = onlySetOfType(UserSetTypeEnum::KELVRO_SERVER_QUILO3_DOWNLOAD);
    const QString folder
        = FileSystem::getUserSetDirectory(kUser, UserSetTypeEnum::KELVRO_SERVER_QUILO3_DOWNLOAD);
    // A 256-sized disk mounted on the download folder; where mounting is not possible, the test
    // skips with the reason SmallDisk gives.
    SmallDisk disk(folder, 256);
    if (!disk.isMounted())
        QSKIP(qPrintable(QStringLiteral("no small disk to fill: ") + disk.reason()));
    // Filled before the request, so the answer's write has no room.
    QVERIFY(disk.fill());
    m_copy->processUserSetSelection(download->id());
    QSignalSpy timedOut(m_copy.get(), &CopyViewController::downloadTimedOut);
    QSignalSpy failed(m_copy.get(), &CopyViewController::downloadFailed);
    TestLog::clear();

    // The write fails, so downloadFailed fires once and the wait ends without a time-out; the set
    // stays unloaded.
    m_copy->kelvroServerUserSetReceived(answer(kServerDownload, 1, documentWith(3, 1)));
    QCOMPARE(failed.count(), 1);
    QCOMPARE(timedOut.count(), 0);
    QVERIFY(m_copy->pendingRequestId().isEmpty());
    QVERIFY(!Processing::instance().isBusy());
    QCOMPARE(download->loadState(), int(UserSetInfo::NotLoaded));
    // Hidden temporaries included; the filler is the disk's own.
    QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden),
             QStringList{QStringLiteral(".filler")});
    // Exactly one ERROR line names the file, and it carries the system's no-space message.
    const QStringList errors = entriesWith(kServerDownload).filter(QStringLiteral("ERROR"));
    QCOMPARE(errors.size(), 1);
    QVERIFY2(errors.constFirst().contains(QLatin1String("No space left on device")),
             qPrintable(errors.constFirst()));
}

void TestCopyViewController::neverReadServerSetIsNotTakenOver()
{
    reload({}, {UserSetInfo(kServerTemplate, QString())});
    UserSet *templ = onlySetOfType(UserSetTypeEnum::KELVRO_SERVER_GENERAL_TEMPLATE);
    // The template was never fetched, so the take-over is refused with one WARN line and no local
    // set or file appears.
    m_copy->kelvroServerDownloadUserSet(templ->id());
    QCOMPARE(m_storage->userSetsOfType(UserSetTypeEnum::GENERAL_TEMPLATE).size(), 0);
    QVERIFY(!QFileInfo::exists(pathIn(UserSetTypeEnum::GENERAL_TEMPLATE, kServerTemplate)));
    QCOMPARE(entriesWith("kelvroServerDownloadUserSet").size(), 1);
    QVERIFY(entriesWith("kelvroServerDownloadUserSet").first().startsWith("WARN"));
}

void TestCopyViewController::takeOverOfAFetchedTemplate()
{
    reload({}, {UserSetInfo(kServerTemplate, QString())});
    UserSet *templ = onlySetOfType(UserSetTypeEnum::KELVRO_SERVER_GENERAL_TEMPLATE);
    m_copy->processUserSetSelection(templ->id());
    // Selector 2 answers the pending template, which loads it with its two groups.
    m_copy->kelvroServerUserSetReceived(answer(kServerTemplate, 2, documentWith(2, 1)));
    QCOMPARE(templ->loadState(), int(UserSetInfo::ServerSetLocal));
    const int rows = m_copy->listModel()->rowCount();

    // The take-over copies the fetched template into a local general template and marks the server
    // set downloaded. It adds one list row, selects that row in the local view, and writes the
    // file.
    m_copy->kelvroServerDownloadUserSet(templ->id());
    UserSet *local = onlySetOfType(UserSetTypeEnum::GENERAL_TEMPLATE);
    QVERIFY(local);
    QCOMPARE(int(local->programGroups().size()), 2);
    QVERIFY(templ->downloaded());
    QCOMPARE(m_copy->listModel()->rowCount(), rows + 1);
    QCOMPARE(m_copy->listModel()->getSelectedUserSet(SelectedViewEnum::Sel_LocalView), local);
    QVERIFY(QFileInfo::exists(pathIn(UserSetTypeEnum::GENERAL_TEMPLATE, kServerTemplate)));

    // A second take-over selects the copy and adds no row.
    m_copy->kelvroServerDownloadUserSet(templ->id());
    QCOMPARE(m_copy->listModel()->rowCount(), rows + 1);
    QCOMPARE(m_storage->userSetsOfType(UserSetTypeEnum::GENERAL_TEMPLATE).size(), 1);
}

void TestCopyViewController::viewSwitchActsOnTheViewsOwnSelection()
{
    reload({}, {UserSetInfo(kServerTemplate, QString())});
    UserSet *local = onlySetOfType(UserSetTypeEnum::USER_TEMPLATE);
    UserSet *templ = onlySetOfType(UserSetTypeEnum::KELVRO_SERVER_GENERAL_TEMPLATE);
    m_copy->selectUserSetById(local->id());
    AllUserSetsListModel *list = m_copy->listModel();

    // When told of a switch, the list already shows the new view and its selection.
    QStringList opened;
    // Records "view:selected id" at the moment the switch is announced.
    connect(m_copy.get(), &CopyViewController::selectedViewChanged, this, [&] {
        opened << QStringLiteral("%1:%2")
                      .arg(list->currentView())
                      .arg(m_copy->openSelectedUserSet().toString());
    });
    // "0:" shows the server view (value 0) already current and nothing selected in it.
    m_copy->setServerViewSelected(true);
    QCOMPARE(opened, QStringList{QStringLiteral("0:")});

    // Editing takes the local view's set: from the server view it is refused.
    TestLog::clear();
    // editStart works on the local view's selection; from the server view it logs one WARN line.
    // The view stack shows the local view underneath and the list stays on the server view.
    m_copy->editStart();
    QCOMPARE(m_copy->peekViewStack(), SelectedViewEnum::Sel_LocalView);
    QCOMPARE(list->currentView(), int(SelectedViewEnum::Sel_ServerView));
    QCOMPARE(entriesWith("CopyViewController::editStart").size(), 1);
    QVERIFY(entriesWith("CopyViewController::editStart").first().startsWith("WARN"));

    // Selecting the server template changes only the server view's selection; switching back
    // announces the local view (value 1) with the local set still selected.
    m_copy->selectUserSetById(templ->id());
    m_copy->setServerViewSelected(false);
    QCOMPARE(opened, (QStringList{QStringLiteral("0:"), QStringLiteral("1:") + local->id()}));
    m_copy->editStart();
    QCOMPARE(m_copy->peekViewStack(), SelectedViewEnum::Sel_EditView);
    QCOMPARE(list->getSelectedUserSet(SelectedViewEnum::Sel_LocalView), local);
    m_copy->exitEditMode(true);
}

void TestCopyViewController::sameSecondGeneratorSetReplacesTheSelectedRow()
{
    // Both arrivals get the same stamp, so the second has the first one's file name.
    UserSetName::setClock([] { return QDateTime(QDate(2026, 5, 1), QTime(12, 0), Qt::UTC); });
    reload();
    const FileTransfer fromGenerator = answer("QUILO3_Generator_100234", 0, documentWith(1, 1));
    // The generator set is filed as a QUILO3_DOWNLOAD and selected in the local view; edit mode
    // then takes a snapshot of it.
    m_copy->quilo3UserSetReceived(fromGenerator);
    // A QPointer, so the test can see when the replaced set is destroyed.
    QPointer<UserSet> first = onlySetOfType(UserSetTypeEnum::QUILO3_DOWNLOAD);
    QVERIFY(first);
    const QString firstId = first->id();
    AllUserSetsListModel *list = m_copy->listModel();
    QCOMPARE(list->getSelectedUserSet(SelectedViewEnum::Sel_LocalView), first.data());
    m_copy->editStart();
    const int rows = list->rowCount();

    // A view may read a row while its removal is announced; its set must still be there.
    QStringList leaving;
    bool freedTooEarly = false;
    // A view reading the removed row from rowsAboutToBeRemoved must still find the old set alive
    // and read its id.
    connect(
        list, &QAbstractItemModel::rowsAboutToBeRemoved, this,
        [&](const QModelIndex &, int firstRow, int lastRow) {
            if (!first) {
                freedTooEarly = true;
                return;
            }
            for (int row = firstRow; row <= lastRow; ++row)
                leaving.append(
                    list->data(list->index(row), AllUserSetsListModel::userSetIdRole).toString());
        });
    // The same name arrives again. Exactly the first set's row is announced for removal, the old
    // set is destroyed, and a new set with a new id takes its row and its selection; the row count
    // stays.
    m_copy->quilo3UserSetReceived(fromGenerator);

    QVERIFY(!freedTooEarly);
    QCOMPARE(leaving, QStringList{firstId});
    QVERIFY(!first);
    UserSet *second = onlySetOfType(UserSetTypeEnum::QUILO3_DOWNLOAD);
    QVERIFY(second);
    QVERIFY(second->id() != firstId);
    QCOMPARE(list->rowCount(), rows);
    QCOMPARE(list->getSelectedUserSet(SelectedViewEnum::Sel_LocalView), second);

    // The snapshot of the replaced set is never written into its successor.
    TestLog::clear();
    // An edit to the new set; leaving edit mode with restore must not roll it back to the replaced
    // set's snapshot, and says so in one log line.
    second->programGroups()[0]->setName(QStringLiteral("Kept"));
    m_copy->exitEditMode(true);
    QCOMPARE(second->programGroups()[0]->name(), QStringLiteral("Kept"));
    QCOMPARE(entriesWith("Snapshot of another user set dropped").size(), 1);
}

void TestCopyViewController::savingAModifiedSetEmptiesItsDeviceValues_data()
{
    QTest::addColumn<bool>("modify");
    QTest::newRow("modified") << true;
    QTest::newRow("unchanged") << false;
}

void TestCopyViewController::savingAModifiedSetEmptiesItsDeviceValues()
{
    QFETCH(bool, modify);
    reload();
    UserSet *set = onlySetOfType(UserSetTypeEnum::USER_TEMPLATE);
    QVERIFY(set);
    // Renaming the first group is the one edit; the unchanged row saves the set as read.
    if (modify)
        m_copy->renameProgramGroup(set->id(), set->programGroups().front()->id(),
                                   QStringLiteral("Renamed"));
    QCOMPARE(set->isModified(), modify);
    // Saving under a new name writes "Saved copy.xml" into the template folder.
    m_copy->saveUserSet(set->id(), QStringLiteral("Saved copy"));

    const QByteArray saved
        = TestFiles::contents(pathIn(UserSetTypeEnum::USER_TEMPLATE, "Saved copy.xml"));
    QVERIFY(!saved.isEmpty());
    // Reads the saved bytes back with German settings, to inspect what was written.
    const auto read = XmlUserSetSerializer(nullptr, QStringLiteral("de"), QStringLiteral("Deutsch"))
                          .readFromBytes(saved, UserSetTypeEnum::USER_TEMPLATE);
    // A modified set loses the generator's serial number, software version, device name and next
    // inspection date; the device type is kept in both rows.
    QCOMPARE(read->serialNumber(), modify ? QString() : QStringLiteral("S1"));
    QCOMPARE(read->softwareVersion(), modify ? QString() : QStringLiteral("1.5.0"));
    QCOMPARE(read->deviceName(), modify ? QString() : QStringLiteral("Gen"));
    QCOMPARE(read->nextSafetyInspection(), modify ? QString() : QStringLiteral("2026-01-01"));
    QCOMPARE(read->deviceType(), QStringLiteral("Q3"));
    QCOMPARE(read->programGroups().front()->name(),
             modify ? QStringLiteral("Renamed") : QStringLiteral("G1"));
    // The edits live on in the new template; the source is read back from its file.
    QCOMPARE(set->programGroups().front()->name(), QStringLiteral("G1"));
    QCOMPARE(m_storage->userSetsOfType(UserSetTypeEnum::USER_TEMPLATE).size(), 2);
}

void TestCopyViewController::failedSaveKeepsTheEdits_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("over itself") << "Mine";
    QTest::newRow("under a new name") << "Other";
}

// A full disk refuses the save: the set, its marks, its device values and the snapshot stay
// as they were, the outcome says so, and the same save succeeds once there is room.
void TestCopyViewController::failedSaveKeepsTheEdits()
{
    QFETCH(QString, name);
    const QString folder = FileSystem::getUserSetDirectory(kUser, UserSetTypeEnum::USER_TEMPLATE);
    SmallDisk disk(folder, 256);
    if (!disk.isMounted())
        QSKIP(qPrintable(QStringLiteral("no small disk to fill: ") + disk.reason()));
    // 19 groups make a document larger than the fixture's single group.
    const QByteArray original = documentWith(19, 1);
    TestFiles::put(pathIn(UserSetTypeEnum::USER_TEMPLATE, "Mine.xml"), original);
    reload();
    UserSet *set = m_storage->findByFileName("Mine.xml", UserSetTypeEnum::USER_TEMPLATE);
    QVERIFY(set);
    m_copy->selectUserSetById(set->id());
    m_copy->processUserSetSelection(set->id());
    m_copy->editStart();
    const QString firstGroup = set->programGroups().front()->id();
    const QString secondGroup = set->programGroups().at(1)->id();
    m_copy->renameProgramGroup(set->id(), firstGroup, QStringLiteral("Renamed"));
    // Rename the first group and mark the second for deletion, so both kinds of edit must survive
    // the failed save.
    m_copy->markForDeleteProgramGroup(set->id(), secondGroup, true, 1);
    QVERIFY(m_copy->isUserSetModified(set->id()));
    QVERIFY(disk.fill());

    QSignalSpy outcome(m_copy.get(), &CopyViewController::saveUserSetFinished);
    // Leaves edit mode without restoring, so the edits stay in the set for the save.
    m_copy->exitEditMode(false);
    // The save meets the full disk. saveUserSetFinished(false) fires once; the file on disk, the
    // folder listing and the stored count stay as they were; the edits, marks and device values
    // remain.
    m_copy->saveUserSet(set->id(), name);
    QCOMPARE(outcome.count(), 1);
    QCOMPARE(outcome.first().first().toBool(), false);
    QCOMPARE(TestFiles::contents(pathIn(UserSetTypeEnum::USER_TEMPLATE, "Mine.xml")), original);
    QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList{"Mine.xml"});
    QCOMPARE(m_storage->userSetsOfType(UserSetTypeEnum::USER_TEMPLATE).size(), 1);
    QVERIFY(m_copy->isUserSetModified(set->id()));
    QCOMPARE(set->programGroups().size(), size_t(19));
    QCOMPARE(set->programGroups().front()->name(), QStringLiteral("Renamed"));
    QVERIFY(set->programGroups().at(1)->markedForDelete());
    QCOMPARE(set->serialNumber(), QStringLiteral("S1"));
    QCOMPARE(set->softwareVersion(), QStringLiteral("1.5.0"));
    QCOMPARE(set->deviceName(), QStringLiteral("Gen"));
    QCOMPARE(set->nextSafetyInspection(), QStringLiteral("2026-01-01"));
    QVERIFY(!entriesWith(QStringLiteral("ERROR UserSetStorage::writeToFile: Could not write "
                                        "UserSet file!"))
                 .isEmpty());

    // Room again: the same save goes through with the edits.
    disk.release();
    m_copy->saveUserSet(set->id(), name);
    QCOMPARE(outcome.count(), 2);
    QCOMPARE(outcome.last().first().toBool(), true);
    const QByteArray saved
        = TestFiles::contents(pathIn(UserSetTypeEnum::USER_TEMPLATE, name + ".xml"));
    QVERIFY(saved.contains("Renamed"));
    QCOMPARE(saved.count("<Programmgruppe "), 18);
}

void TestCopyViewController::fullDiskStoresNothing_data()
{
    QTest::addColumn<QString>("operation");
    QTest::addColumn<int>("type");
    // Type 0 is not a set type; it means the export folder under the temp folder.
    QTest::newRow("export") << "export" << 0;
    QTest::newRow("generator set") << "generator" << int(UserSetTypeEnum::QUILO3_DOWNLOAD);
    QTest::newRow("server answer")
        << "server" << int(UserSetTypeEnum::KELVRO_SERVER_QUILO3_DOWNLOAD);
    QTest::newRow("import") << "import" << int(UserSetTypeEnum::USER_TEMPLATE);
}

// Each write that meets a full disk leaves no file behind, short or empty, and no set that
// claims to be stored.
void TestCopyViewController::fullDiskStoresNothing()
{
    QFETCH(QString, operation);
    QFETCH(int, type);
    // The folder that SmallDisk fills: the export folder for an export, otherwise the given set
    // type's folder.
    const QString folder = type == 0 ? FileSystem::getTempFolderPath() + QStringLiteral("/export")
                                     : FileSystem::getUserSetDirectory(kUser, type);
    const QString source = FileSystem::getTempFolderPath() + QStringLiteral("/Imported.xml");
    // Small writes: they fit the write buffer, so only its flush can fail.
    TestFiles::put(source, documentWith(1, 1));
    SmallDisk disk(folder, 256);
    if (!disk.isMounted())
        QSKIP(qPrintable(QStringLiteral("no small disk to fill: ") + disk.reason()));
    // Lists the server download so the "server" row has a pending set to answer.
    reload({UserSetInfo(kServerDownload, QString())});
    const int setsBefore = m_storage->localUserSets().size();
    QVERIFY(disk.fill());

    QSignalSpy exported(m_copy.get(), &CopyViewController::exportFinished);
    // Export runs asynchronously and reports Failed through exportFinished; the other three writes
    // complete inside their call.
    if (operation == "export") {
        m_copy->activateMultiSelection(true);
        m_copy->toggleUserSetMarked(onlySetOfType(UserSetTypeEnum::USER_TEMPLATE)->id());
        m_copy->exportSelectedUserSets(folder);
        QTRY_COMPARE(exported.count(), 1);
        QCOMPARE(qvariant_cast<ExportStatusEnum::ExportStatus>(exported.first().first()),
                 ExportStatusEnum::Failed);
    } else if (operation == "generator") {
        m_copy->quilo3UserSetReceived(answer("QUILO3_Generator_100234", 0, documentWith(1, 1)));
    } else if (operation == "server") {
        m_copy->kelvroServerUserSetReceived(answer(kServerDownload, 1, documentWith(1, 1)));
    } else {
        m_copy->importUserSet(source);
    }
    // Only the disk's own filler is left, hidden files included, and no stored set is added.
    QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{".filler"});
    QCOMPARE(m_storage->localUserSets().size(), setsBefore);
    // Either message counts as the logged write failure.
    QVERIFY(!entriesWith(QStringLiteral("write failed")).isEmpty()
            || !entriesWith(QStringLiteral("Could not write UserSet file")).isEmpty());
}

void TestCopyViewController::typedNames_data()
{
    QTest::addColumn<QString>("operation");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("accepted");
    // Thirty characters is the longest accepted name; 31 is refused everywhere.
    const QString thirty(30, QLatin1Char('x'));
    QTest::newRow("group 30") << "group" << thirty << true;
    QTest::newRow("group 31") << "group" << thirty + "y" << false;
    // The literal is split so that "\x01" ends before "b"; written together, the hex escape would
    // take the b as well.
    QTest::newRow("group control character") << "group"
                                             << QStringLiteral("a\x01"
                                                               "b")
                                             << false;
    QTest::newRow("group lone surrogate") << "group" << QString(QChar(0xD800)) << false;
    QTest::newRow("group umlauts and signs") << "group" << QStringLiteral("Größe <&> 1/2") << true;
    QTest::newRow("program 31") << "program" << thirty + "y" << false;
    QTest::newRow("program 30") << "program" << thirty << true;
    QTest::newRow("rename 31") << "rename" << thirty + "y" << false;
    // Fifteen characters ("Vorlage_1-2.3 ä") plus fifteen "z" make thirty.
    QTest::newRow("save 30") << "save" << QStringLiteral("Vorlage_1-2.3 ä") + QString(15, 'z')
                             << true;
    QTest::newRow("save 31") << "save" << thirty + "y" << false;
    // Save names are file names: separators, empty names, a colon and "." are refused.
    QTest::newRow("save slash") << "save" << QStringLiteral("../x") << false;
    QTest::newRow("save backslash") << "save" << QStringLiteral("a\\b") << false;
    QTest::newRow("save empty") << "save" << QString() << false;
    QTest::newRow("save colon") << "save" << QStringLiteral("a:b") << false;
    QTest::newRow("save hidden") << "save" << QStringLiteral(".") << false;
}

void TestCopyViewController::typedNames()
{
    QFETCH(QString, operation);
    QFETCH(QString, name);
    QFETCH(bool, accepted);
    reload();
    UserSet *set = onlySetOfType(UserSetTypeEnum::USER_TEMPLATE);
    QVERIFY(set);
    m_copy->processUserSetSelection(set->id());
    ProgramGroup *group = set->programGroups().front().get();
    TestLog::clear();
    bool changed = false;
    // changed checks the one visible effect of each operation: a second group, a second program,
    // the new group name, or a second stored template.
    if (operation == "group") {
        m_copy->createNewProgramGroup(set->id(), name, QStringLiteral("NEUTRAL"));
        changed = set->programGroups().size() == 2;
    } else if (operation == "program") {
        m_copy->createNewProgram(set->id(), group->id(), name, -1);
        changed = group->programs().size() == 2;
    } else if (operation == "rename") {
        m_copy->renameProgramGroup(set->id(), group->id(), name);
        changed = group->name() != QLatin1String("G1");
    } else {
        m_copy->saveUserSet(set->id(), name);
        changed = m_storage->userSetsOfType(UserSetTypeEnum::USER_TEMPLATE).size() == 2;
    }
    QCOMPARE(changed, accepted);
    // Accepted edits mark the set modified; a save leaves the source unmodified either way.
    QCOMPARE(set->isModified(), accepted && operation != "save");
    const QStringList warnings = TestLog::entries().filter(QRegularExpression("^WARN"));
    // A refused name is logged as exactly one WARN line; an accepted one writes none.
    QCOMPARE(warnings.size(), accepted ? 0 : 1);
}

void TestCopyViewController::rights_data()
{
    QTest::addColumn<QString>("operation");
    QTest::addColumn<bool>("edit");
    QTest::addColumn<bool>("device");
    QTest::addColumn<bool>("importExport");
    // Nineteen operations, each run three times with one right missing, so each right is seen
    // refused and granted.
    const char *const operations[] = {
        "serverView", "selectServerSet", "takeOver",   "generatorUpload", "generatorDownload",
        "import",     "multiSelection",  "mark",       "delete",          "export",
        "save",       "newGroup",        "newProgram", "renameGroup",     "deleteGroup",
        "markGroup",  "groupCopy",       "moveGroup",  "mailImport",
    };
    // Each operation with one right missing.
    for (const char *operation : operations) {
        QTest::newRow(QByteArray(operation) + " without edit")
            << operation << false << true << true;
        QTest::newRow(QByteArray(operation) + " without device")
            << operation << true << false << true;
        QTest::newRow(QByteArray(operation) + " without importExport")
            << operation << true << true << false;
    }
    // Each role of the shipped authorization matrix with an operation of each right.
    AuthorizationMatrix matrix;
    // The shipped matrix decides each role's three rights; six operations cover the three rights
    // for every role.
    QVERIFY(matrix.load(QStringLiteral(":/Resources/Config/AuthorizationMatrix")));
    const QMetaEnum roles = QMetaEnum::fromType<UserRoleEnum::UserRole>();
    for (int role = 0; role < AuthorizationMatrix::RoleCount; ++role) {
        const bool edit = matrix.isAllowed(role, UserFunctionEnum::COPY_EDIT);
        const bool device = matrix.isAllowed(role, UserFunctionEnum::COPY_DEVICE_FILETRANSFER);
        const bool importExport = matrix.isAllowed(role, UserFunctionEnum::COPY_IMPORT_EXPORT);
        for (const char *operation :
             {"serverView", "takeOver", "import", "mailImport", "save", "newGroup"})
            QTest::newRow(QByteArray(roles.valueToKey(role)) + ": " + operation)
                << operation << edit << device << importExport;
    }
}

void TestCopyViewController::rights()
{
    QFETCH(QString, operation);
    QFETCH(bool, edit);
    QFETCH(bool, device);
    QFETCH(bool, importExport);
    // Operations not listed here need the edit right.
    static const QMap<QString, QString> needs{
        {"serverView", "device"},       {"selectServerSet", "device"},   {"takeOver", "device"},
        {"generatorUpload", "device"},  {"generatorDownload", "device"}, {"import", "importExport"},
        {"mailImport", "importExport"},
    };
    const QString right = needs.value(operation, QStringLiteral("edit"));
    // E.g. "import" with importExport false is refused; "save" with edit true is allowed whatever
    // the other two flags say.
    const bool refused = !(right == "edit" ? edit : right == "device" ? device : importExport);
    m_rights.edit = edit;
    m_rights.device = device;
    m_rights.importExport = importExport;

    const QString importSource = QDir(FileSystem::getTempFolderPath()).filePath("Import.xml");
    TestFiles::put(importSource, documentWith(1, 1));
    reload({}, {UserSetInfo(kServerTemplate, QString())});
    // Written after the reload and marked as fetched, so selecting or taking over the server
    // template does not wait for a server.
    TestFiles::put(pathIn(UserSetTypeEnum::KELVRO_SERVER_GENERAL_TEMPLATE, kServerTemplate),
                   documentWith(1, 1));
    UserSet *templ = onlySetOfType(UserSetTypeEnum::KELVRO_SERVER_GENERAL_TEMPLATE);
    templ->setLoadState(UserSetInfo::ServerSetLocal);
    UserSet *set = onlySetOfType(UserSetTypeEnum::USER_TEMPLATE);
    m_copy->selectUserSetById(set->id());
    m_copy->processUserSetSelection(set->id());
    const QString groupId = set->programGroups().front()->id();
    const QString exportFolder = QDir(FileSystem::getTempFolderPath()).filePath("export");
    QDir().mkpath(exportFolder);
    // Turning on multi-selection and marking need the edit right themselves, so it is granted for
    // the setup and then put back to the row's value.
    if (operation == "mark" || operation == "delete" || operation == "export") {
        m_rights.edit = true;
        m_copy->activateMultiSelection(true);
        if (operation != "mark")
            m_copy->toggleUserSetMarked(set->id());
        m_rights.edit = edit;
    }
    QSignalSpy exported(m_copy.get(), &CopyViewController::exportFinished);
    TestLog::clear();

    bool changed = false;
    if (operation == "serverView") {
        m_copy->setServerViewSelected(true);
        changed = m_copy->serverViewSelected()
            && m_copy->listModel()->currentView() == SelectedViewEnum::Sel_ServerView;
    } else if (operation == "selectServerSet") {
        m_copy->processUserSetSelection(templ->id());
        changed = m_copy->currentUserSetId() == templ->id();
    } else if (operation == "takeOver") {
        m_copy->kelvroServerDownloadUserSet(templ->id());
        changed = !m_storage->userSetsOfType(UserSetTypeEnum::GENERAL_TEMPLATE).isEmpty();
    } else if (operation == "generatorUpload" || operation == "generatorDownload") {
        // Without endpoints only the refusal shows.
        if (operation == "generatorUpload")
            m_copy->quilo3UploadUserSet(set->id());
        else
            m_copy->quilo3DownloadUserSet();
        // There are no device endpoints here, so the only effect checked is the absence of a
        // refusal line.
        changed = TestLog::entries().filter("refused").isEmpty();
    } else if (operation == "import") {
        m_copy->importUserSet(importSource);
        changed = m_storage->userSetsOfType(UserSetTypeEnum::USER_TEMPLATE).size() == 2;
    } else if (operation == "mailImport") {
        m_copy->importMailAttachment(importSource);
        changed = m_storage->userSetsOfType(UserSetTypeEnum::USER_TEMPLATE).size() == 2;
        // A refused attachment is kept for the user; a filed one goes.
        QCOMPARE(QFileInfo::exists(importSource), refused);
    } else if (operation == "multiSelection") {
        m_copy->activateMultiSelection(true);
        changed = m_copy->listModel()->isMultipleSelectionActive();
    } else if (operation == "mark") {
        m_copy->toggleUserSetMarked(set->id());
        changed = set->selected();
    } else if (operation == "delete") {
        m_copy->deleteSelectedUserSets();
        changed = m_storage->userSetsOfType(UserSetTypeEnum::USER_TEMPLATE).isEmpty();
    } else if (operation == "export") {
        m_copy->exportSelectedUserSets(exportFolder);
        // Only an allowed export emits exportFinished, asynchronously.
        if (!refused)
            QTRY_COMPARE(exported.count(), 1);
        changed = QFileInfo::exists(QDir(exportFolder).filePath(kTemplate));
    } else if (operation == "save") {
        m_copy->saveUserSet(set->id(), QStringLiteral("Other"));
        changed = m_storage->userSetsOfType(UserSetTypeEnum::USER_TEMPLATE).size() == 2;
    } else if (operation == "newGroup") {
        m_copy->createNewProgramGroup(set->id(), QStringLiteral("New"), QString());
        changed = set->programGroups().size() == 2;
    } else if (operation == "newProgram") {
        m_copy->createNewProgram(set->id(), groupId, QStringLiteral("New"), 0);
        changed = set->programGroups().front()->programs().size() == 2;
    } else if (operation == "renameGroup") {
        m_copy->renameProgramGroup(set->id(), groupId, QStringLiteral("New"));
        changed = set->programGroups().front()->name() == QLatin1String("New");
    } else if (operation == "deleteGroup") {
        m_copy->deleteProgramGroup(set->id(), groupId);
        changed = set->programGroups().empty();
    } else if (operation == "markGroup") {
        m_copy->markForDeleteProgramGroup(set->id(), groupId, true, 0);
        changed = set->isModified();
    } else if (operation == "groupCopy") {
        m_copy->addProgramGroupCopy(set->id(), groupId, CopyViewController::LAST_ELEMENT);
        changed = set->programGroups().size() == 2;
    } else if (operation == "moveGroup") {
        // In front of a second group, so that the move changes the order.
        set->appendProgramGroup(std::make_unique<ProgramGroup>(set));
        set->clearModified();
        m_copy->moveProgramGroup(set->id(), groupId, CopyViewController::LAST_ELEMENT);
        changed = set->isModified() && set->programGroups().back()->id() == groupId;
    }
    QCOMPARE(changed, !refused);
    // A refusal is logged as one WARN line naming the missing right; an allowed operation writes
    // none.
    const QStringList refusals = TestLog::entries().filter("refused without the right");
    QCOMPARE(refusals.size(), refused ? 1 : 0);
    if (refused)
        QVERIFY(refusals.first().startsWith("WARN"));
    // Multi-selection is switched off again with edit granted, since switching it needs that
    // right.
    if (m_copy->listModel()->isMultipleSelectionActive()) {
        m_rights.edit = true;
        m_copy->activateMultiSelection(false);
    }
}

void TestCopyViewController::nothingMarkedActsOnNothing_data()
{
    QTest::addColumn<QString>("operation");
    QTest::newRow("export") << "export";
    QTest::newRow("delete") << "delete";
}

// A multiple selection whose mark was taken back: export writes nothing and says so, delete
// keeps the sets and the shown set's selection.
void TestCopyViewController::nothingMarkedActsOnNothing()
{
    QFETCH(QString, operation);
    reload();
    UserSet *set = onlySetOfType(UserSetTypeEnum::USER_TEMPLATE);
    QVERIFY(set);
    m_copy->selectUserSetById(set->id());
    m_copy->activateMultiSelection(true);
    // Marking and unmarking the same set leaves a multiple selection with nothing marked.
    m_copy->toggleUserSetMarked(set->id());
    m_copy->toggleUserSetMarked(set->id());
    QVERIFY(!m_copy->isAnyUsersetSelected());
    const QString folder = QDir(FileSystem::getTempFolderPath()).filePath("nothingMarked");
    QDir(folder).removeRecursively();
    QVERIFY(QDir().mkpath(folder));
    QSignalSpy exported(m_copy.get(), &CopyViewController::exportFinished);
    TestLog::clear();

    if (operation == "export") {
        // Export with nothing marked reports Canceled at once and writes nothing into the folder.
        m_copy->exportSelectedUserSets(folder);
        QCOMPARE(exported.count(), 1);
        QCOMPARE(qvariant_cast<ExportStatusEnum::ExportStatus>(exported.first().first()),
                 ExportStatusEnum::Canceled);
        QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList());
    } else {
        // Delete with nothing marked keeps the set, its file and the local view's selection.
        m_copy->deleteSelectedUserSets();
        QCOMPARE(onlySetOfType(UserSetTypeEnum::USER_TEMPLATE), set);
        QVERIFY(QFileInfo::exists(pathIn(UserSetTypeEnum::USER_TEMPLATE, kTemplate)));
        QCOMPARE(m_copy->listModel()->getSelectedUserSet(SelectedViewEnum::Sel_LocalView), set);
    }
    // Both operations log the same WARN line, built from the operation's name.
    QCOMPARE(TestLog::entries(),
             QStringList{"WARN  CopyViewController::" + operation
                         + "SelectedUserSets: no user set is marked"});
}

void TestCopyViewController::droppedProgramIsLetGo_data()
{
    QTest::addColumn<QString>("drop");
    QTest::newRow("logout") << "logout";
    QTest::newRow("reload after a run") << "reload";
    QTest::newRow("marked set deleted") << "delete";
    QTest::newRow("set read anew from its file") << "reread";
}

// The program editor lets go of the program it was given once the program is dropped, in
// every way a set or its contents go: nothing asks for it afterwards.
void TestCopyViewController::droppedProgramIsLetGo()
{
    QFETCH(QString, drop);
    reload();
    UserSet *set = onlySetOfType(UserSetTypeEnum::USER_TEMPLATE);
    QVERIFY(set);
    const ProgramGroup *group = set->programGroups().front().get();
    // A separate program editor over the same storage, given the first program of the only set.
    ProgramViewController program(nullptr, m_storage.get(), nullptr);
    program.processProgramSelection(set->id(), group->id(), group->programs().front()->id());
    QCOMPARE(program.programName(), group->programs().front()->name());
    const QString setId = set->id();
    // The copy controller's shown set, too.
    m_copy->processUserSetSelection(setId);
    QCOMPARE(m_copy->currentUserSetId(), setId);

    // Each branch drops the set or its contents in a different way: logout, a reload, deleting the
    // marked set, or reading it anew from its file.
    if (drop == "logout") {
        m_copy->userHasLoggedOut();
    } else if (drop == "reload") {
        reload();
    } else if (drop == "delete") {
        m_copy->activateMultiSelection(true);
        m_copy->toggleUserSetMarked(setId);
        m_copy->deleteSelectedUserSets();
    } else {
        m_copy->restoreUserSet(setId);
    }
    TestLog::clear();
    // A language change makes the editor read its program again; after the drop it shows
    // "undefined-pn" and holds no set id.
    program.onLanguageChanged();
    QCOMPARE(program.programName(), QStringLiteral("undefined-pn"));
    QCOMPARE(program.getUserSetId(), QString());
    // The copy controller must not ask for the dropped set on a language change either, so nothing
    // is logged.
    m_copy->onLanguageChanged();
    QCOMPARE(TestLog::entries(), QStringList());
}

void TestCopyViewController::pictogramAndSetupSwitchAreEdits_data()
{
    QTest::addColumn<QString>("edit");
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("changed");
    QTest::newRow("another pictogram") << "pictogram"
                                       << "URO" << true;
    // THORAX and URO are both changes; choosing GYN, which the fixture's group holds, is not.
    QTest::newRow("an alias of another pictogram") << "pictogram"
                                                   << "THORAX" << true;
    QTest::newRow("the same pictogram") << "pictogram"
                                        << "GYN" << false;
    // Both switches are on in the fixture, so only "off" changes the set.
    QTest::newRow("autostart off") << "AUTOSTART_ERLAUBT"
                                   << "off" << true;
    QTest::newRow("autostart on as it was") << "AUTOSTART_ERLAUBT"
                                            << "on" << false;
    QTest::newRow("two pedals off") << "ZWEI_PEDAL_TEILBAR"
                                    << "off" << true;
    QTest::newRow("two pedals on as it was") << "ZWEI_PEDAL_TEILBAR"
                                             << "on" << false;
}

// Another pictogram or another setup value is an edit like any other: the set is changed, so
// leaving it asks to save; choosing what the set holds already changes nothing.
void TestCopyViewController::pictogramAndSetupSwitchAreEdits()
{
    QFETCH(QString, edit);
    QFETCH(QString, value);
    QFETCH(bool, changed);
    reload();
    UserSet *set = onlySetOfType(UserSetTypeEnum::USER_TEMPLATE);
    QVERIFY(set);
    m_copy->selectUserSetById(set->id());
    m_copy->processUserSetSelection(set->id());
    m_copy->editStart();
    QVERIFY(!m_copy->isUserSetModified(set->id()));
    if (edit == "pictogram")
        m_copy->setProgramGroupIcon(set->id(), set->programGroups().front()->id(), value, 0);
    else
        m_copy->setSetupParameter(set->id(), edit, value == "on");
    QCOMPARE(m_copy->isUserSetModified(set->id()), changed);
    // Leaving with the edits undone gives back what the file holds.
    m_copy->exitEditMode(true);
    QVERIFY(!m_copy->isUserSetModified(set->id()));
    QCOMPARE(set->programGroups().front()->pictogram(), QStringLiteral("GYN"));
    QCOMPARE(set->setupValue(UserSet::AutostartErlaubt), QStringLiteral("EIN"));
    QCOMPARE(set->setupValue(UserSet::ZweiPedalFussschalterTeilbar), QStringLiteral("EIN"));
}

void TestCopyViewController::importThatFilesNothingChangesNothing_data()
{
    QTest::addColumn<bool>("mail");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("refusal");
    for (const bool mail : {false, true}) {
        const QByteArray way = mail ? "mail attachment, " : "chosen file, ";
        // A file named like the stored template but with two groups is refused as NameExists,
        // never written over it.
        QTest::newRow(way + "same name, other content")
            << mail << kTemplate << documentWith(2, 1) << int(ImportRefusalEnum::NameExists);
        QTest::newRow(way + "does not read")
            << mail << QStringLiteral("Kaputt.xml") << QByteArray("not a user set")
            << int(ImportRefusalEnum::Unreadable);
        // The angle brackets make the name a refused one.
        QTest::newRow(way + "refused name")
            << mail << QStringLiteral("Mine<1>.xml") << documentWith(1, 1)
            << int(ImportRefusalEnum::RefusedName);
        QTest::newRow(way + "good file") << mail << QStringLiteral("Neu.xml") << documentWith(1, 1)
                                         << int(ImportRefusalEnum::NoRefusal);
    }
}

// An import that files nothing tells the page which file and why, and leaves the stored sets
// and the selection as they were; a mailed file that was not filed is kept for the user.
void TestCopyViewController::importThatFilesNothingChangesNothing()
{
    QFETCH(bool, mail);
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(int, refusal);
    const bool filed = refusal == ImportRefusalEnum::NoRefusal;
    reload();
    UserSet *shown = onlySetOfType(UserSetTypeEnum::USER_TEMPLATE);
    QVERIFY(shown);
    m_copy->selectUserSetById(shown->id());
    const QByteArray stored
        = TestFiles::contents(pathIn(UserSetTypeEnum::USER_TEMPLATE, kTemplate));
    // The source lives in a temp attachments folder, so removing a filed attachment touches
    // nothing else.
    const QString source = FileSystem::getTempFolderPath() + QStringLiteral("/attachments/") + name;
    TestFiles::put(source, bytes);
    QSignalSpy refused(m_copy.get(), &CopyViewController::importRefused);
    QSignalSpy selection(m_copy.get(), &CopyViewController::selectionChanged);

    // Each row runs once as a chosen file and once as a mail attachment.
    mail ? m_copy->importMailAttachment(source) : m_copy->importUserSet(source);

    // A refusal emits importRefused once with the file name and the reason. The stored sets, the
    // stored file and the local selection stay. A filed import adds a set and selects it, which
    // emits selectionChanged once.
    QCOMPARE(refused.count(), filed ? 0 : 1);
    QCOMPARE(m_storage->userSetsOfType(UserSetTypeEnum::USER_TEMPLATE).size(), filed ? 2 : 1);
    QCOMPARE(TestFiles::contents(pathIn(UserSetTypeEnum::USER_TEMPLATE, kTemplate)), stored);
    const UserSet *selected
        = m_copy->listModel()->getSelectedUserSet(SelectedViewEnum::Sel_LocalView);
    QVERIFY(selected);
    if (filed) {
        QCOMPARE(selection.count(), 1);
        QCOMPARE(selected->fileName(), name);
    } else {
        QCOMPARE(refused.first().at(0).toString(), name);
        QCOMPARE(int(qvariant_cast<ImportRefusalEnum::ImportRefusal>(refused.first().at(1))),
                 refusal);
        QCOMPARE(selection.count(), 0);
        QCOMPARE(selected, shown);
    }
    // A chosen file stays where it is; an attachment goes only once its set is filed.
    QCOMPARE(QFileInfo::exists(source), !(mail && filed));
}

void TestCopyViewController::catalogueIsNeverOverwritten()
{
    const QString folder
        = FileSystem::getUserFolderPath(kUser, QStringLiteral("release_region/copy_configFiles"));
    const QString shipped = QStringLiteral("ostrel_copy_instruments_250605_000000_V150.ini");
    const QByteArray catalogue = TestFiles::contents(shippedCatalogPath());
    QVERIFY(!catalogue.isEmpty());
    // A file already there under the shipped name holds other contents; receiving that name must
    // leave it.
    TestFiles::put(QDir(folder).filePath(shipped), "the user's own");

    m_copy->instrumentCatalogReceived(answer(shipped, 0, catalogue), kUser);
    QCOMPARE(TestFiles::contents(QDir(folder).filePath(shipped)), QByteArray("the user's own"));

    const QString newer = QStringLiteral("ostrel_copy_instruments_250701_000000_V150.ini");
    // A name not yet present is written with the received bytes.
    m_copy->instrumentCatalogReceived(answer(newer, 0, catalogue), kUser);
    QCOMPARE(TestFiles::contents(QDir(folder).filePath(newer)), catalogue);

    // A name that climbs out of the folder writes nothing outside it.
    m_copy->instrumentCatalogReceived(answer(QStringLiteral("../escape.ini"), 0, catalogue), kUser);
    QVERIFY(!QFileInfo::exists(QDir(folder).filePath("../escape.ini")));
}

void TestCopyViewController::serverListNotGivenKeepsTheListedSets_data()
{
    QTest::addColumn<bool>("downloadsGiven");
    QTest::addColumn<bool>("templatesGiven");
    QTest::newRow("neither given") << false << false;
    QTest::newRow("downloads given empty") << true << false;
    QTest::newRow("templates given empty") << false << true;
}

// A server list that a run did not get whole is not given: the server sets listed before stay
// listed, each with the state of its file as it is now; a list given empty lists none. After a
// login nothing was listed before.
void TestCopyViewController::serverListNotGivenKeepsTheListedSets()
{
    QFETCH(bool, downloadsGiven);
    QFETCH(bool, templatesGiven);
    const int downloadType = UserSetTypeEnum::KELVRO_SERVER_QUILO3_DOWNLOAD;
    const int templateType = UserSetTypeEnum::KELVRO_SERVER_GENERAL_TEMPLATE;
    // Both server sets are listed as unfetched.
    reload({UserSetInfo(kServerDownload, QString())}, {UserSetInfo(kServerTemplate, QString())});
    QCOMPARE(m_storage->userSetsOfType(templateType).first()->userSetInfo().loadState(),
             int(UserSetInfo::NotLoaded));
    // The template was fetched since: its file is in its folder.
    TestFiles::put(pathIn(templateType, kServerTemplate), documentWith(1, 1));

    // A given list is an empty vector, which lists no server sets of that kind; std::nullopt means
    // the list was not given.
    const auto given = [](bool isGiven) {
        return isGiven ? std::optional<QVector<UserSetInfo>>(QVector<UserSetInfo>()) : std::nullopt;
    };
    // Server sets of a kind whose list is not given stay listed, and their load state is read from
    // their file now. The template's file exists, so it counts as fetched; the download's does
    // not, so it is unloaded.
    m_copy->reloadUserSets(kUser, given(downloadsGiven), given(templatesGiven));
    const QList<UserSet *> downloads = m_storage->userSetsOfType(downloadType);
    const QList<UserSet *> templates = m_storage->userSetsOfType(templateType);
    QCOMPARE(downloads.size(), downloadsGiven ? 0 : 1);
    QCOMPARE(templates.size(), templatesGiven ? 0 : 1);
    if (!downloadsGiven) {
        QCOMPARE(downloads.first()->fileName(), kServerDownload);
        QCOMPARE(downloads.first()->userSetInfo().loadState(), int(UserSetInfo::NotLoaded));
    }
    if (!templatesGiven) {
        QCOMPARE(templates.first()->fileName(), kServerTemplate);
        QCOMPARE(templates.first()->userSetInfo().loadState(), int(UserSetInfo::ServerSetLocal));
    }
    // Five header rows, one local template, and one row for each kept server set.
    QCOMPARE(m_copy->listModel()->rowCount(), 5 + 1 + int(!downloadsGiven) + int(!templatesGiven));

    // After a logout nothing was listed before, so a reload with neither list given lists no
    // server sets.
    m_copy->userHasLoggedOut();
    m_copy->setUser(kUser);
    m_copy->reloadUserSets(kUser, std::nullopt, std::nullopt);
    QCOMPARE(m_storage->userSetsOfType(downloadType).size(), 0);
    QCOMPARE(m_storage->userSetsOfType(templateType).size(), 0);
}

void TestCopyViewController::reloadLogsItsCounts()
{
    // The local side holds the fixture's template and one generator download; the server lists one
    // download and two templates.
    TestFiles::put(pathIn(UserSetTypeEnum::QUILO3_DOWNLOAD, kServerDownload), documentWith(1, 1));
    reload({UserSetInfo(kServerDownload, QString())},
           {UserSetInfo(kServerTemplate, QString()),
            UserSetInfo("QUILO3_B_C_250501_090000_V1.xml", QString())});
    // "2 local, 3 server"; five sets plus the five header rows make ten rows.
    QCOMPARE(entriesWith("reloadUserSets"),
             QStringList{"INFO  CopyViewController::reloadUserSets: 2 local, 3 server user sets"});
    // Header rows plus five sets.
    QCOMPARE(m_copy->listModel()->rowCount(), 5 + 5);
    QCOMPARE(m_copy->listModel()->currentView(), int(SelectedViewEnum::Sel_LocalView));
}

void TestCopyViewController::pendingUploadCount()
{
    // With no generator download on disk nothing is waiting to be uploaded.
    QCOMPARE(m_copy->pendingQuilo3UploadCount(), 0);
    TestFiles::put(pathIn(UserSetTypeEnum::QUILO3_DOWNLOAD, kServerDownload), documentWith(1, 1));
    TestFiles::put(
        pathIn(UserSetTypeEnum::QUILO3_DOWNLOAD, "QUILO3_Other_100234_250601_100000_V1.xml"),
        documentWith(1, 1));
    reload();
    // Two generator downloads the server does not hold count as pending.
    QCOMPARE(m_copy->pendingQuilo3UploadCount(), 2);
    // A download the server holds counts as saved.
    reload({UserSetInfo(kServerDownload, QString())});
    QCOMPARE(m_copy->pendingQuilo3UploadCount(), 1);
    // Removing the other file lowers the count without a reload, so the count follows the files
    // present.
    QFile::remove(
        pathIn(UserSetTypeEnum::QUILO3_DOWNLOAD, "QUILO3_Other_100234_250601_100000_V1.xml"));
    QCOMPARE(m_copy->pendingQuilo3UploadCount(), 0);
    m_copy->userHasLoggedOut();
    QCOMPARE(m_copy->pendingQuilo3UploadCount(), 0);
    // After a logout nothing counts and only the five header rows are left.
    QCOMPARE(m_copy->listModel()->rowCount(), 5);
}

// The reload's pass over the fetched server sets and the names of the marked sets look up each
// set type's folder once, not once per set: the same names, and a user name the look-up refuses
// logged once per type.
void TestCopyViewController::loopsLookUpEachFolderOnce_data()
{
    QTest::addColumn<QString>("user");
    QTest::addColumn<int>("perType");
    QTest::addColumn<int>("reloadRefusals");
    QTest::addColumn<int>("namingRefusals");
    // The reload: the catalogue's folder, the three local folders and the two server folders.
    QTest::newRow("one set per server type") << kUser << 1 << 0 << 0;
    QTest::newRow("four sets per server type") << kUser << 4 << 0 << 0;
    // "a/b" is a user name the folder look-up refuses.
    QTest::newRow("refused user, one set per type") << QStringLiteral("a/b") << 1 << 1 + 3 + 2 << 2;
    QTest::newRow("refused user, four sets per type")
        << QStringLiteral("a/b") << 4 << 1 + 3 + 2 << 2;
}

void TestCopyViewController::loopsLookUpEachFolderOnce()
{
    QFETCH(QString, user);
    QFETCH(int, perType);
    QFETCH(int, reloadRefusals);
    QFETCH(int, namingRefusals);
    const int downloadType = UserSetTypeEnum::KELVRO_SERVER_QUILO3_DOWNLOAD;
    const int templateType = UserSetTypeEnum::KELVRO_SERVER_GENERAL_TEMPLATE;
    // Fetched server sets, each read again at the reload's end.
    QVector<UserSetInfo> downloads;
    QVector<UserSetInfo> templates;
    QStringList expected;
    for (int i = 0; i < perType; ++i) {
        for (const int type : {downloadType, templateType}) {
            // With one digit of i, the names differ in the last digit of the stamp; each record is
            // written to disk and marked as fetched.
            UserSetInfo record(
                QStringLiteral("QUILO3_S%1_100234_250520_10000%2_V1.xml").arg(type).arg(i),
                QString());
            record.setLoadState(UserSetInfo::ServerSetLocal);
            TestFiles::put(pathIn(type, record.fileName()), documentWith(1, 1));
            (type == downloadType ? downloads : templates) << record;
            expected << pathIn(type, record.fileName());
        }
    }
    m_copy->setUser(user);
    TestLog::clear();
    // The reload reads each fetched set again from its file; for the refused user the file is not
    // found, so the sets stay empty.
    m_copy->reloadUserSets(user, downloads, templates);
    const QStringList refusals = entriesWith(QStringLiteral("refused user folder name"));
    QCOMPARE(refusals.size(), reloadRefusals);
    const bool own = user == kUser;
    for (const int type : {downloadType, templateType}) {
        const QList<UserSet *> sets = m_storage->userSetsOfType(type);
        QCOMPARE(sets.size(), perType);
        for (UserSet *set : sets) {
            // Read again from its file in the user's folder; not found for a refused user.
            QCOMPARE(set->programGroups().size(), size_t(own ? 1 : 0));
            // Every server set is marked, so each name is looked up below.
            set->setSelected(true);
        }
    }

    TestLog::clear();
    // For kUser the names are the full file paths; for the refused user none are given.
    QStringList named = m_copy->getSelectedUserSetsFilename();
    named.sort();
    expected.sort();
    QCOMPARE(named, own ? expected : QStringList());
    QCOMPARE(entriesWith(QStringLiteral("refused user folder name")).size(), namingRefusals);
}

void TestCopyViewController::marksThroughReloadAndDelete_data()
{
    QTest::addColumn<QStringList>("marked");
    QTest::addColumn<bool>("deleting");
    // The local rows, in list order: own templates A, B, C, then the fixture's template, then
    // the downloads D1 (also on the server), D2, D3.
    const QList<std::pair<const char *, QStringList>> marks{
        {"first own template", {"A"}},   {"last row", {"D3"}},
        {"adjacent rows", {"B", "C"}},   {"adjacent across sections", {"C", "D1"}},
        {"first and last", {"A", "D3"}}, {"every other row", {"A", "C", "D2"}},
    };
    for (const auto &[name, names] : marks) {
        QTest::addRow("%s, reload", name) << names << false;
        QTest::addRow("%s, delete", name) << names << true;
    }
}

// The marks of a multiple selection come back with their sets after a reload; deleting them
// takes exactly their rows, files and sets, and recomputes the downloaded flags without
// reading the fetched server sets again. Both models stay sound throughout.
void TestCopyViewController::marksThroughReloadAndDelete()
{
    QFETCH(QStringList, marked);
    QFETCH(bool, deleting);
    // QMap iterates in key order A, B, C, D1, D2, D3, which matches the list order described in
    // the data function.
    const QMap<QString, QString> files{
        {"A", "QUILO3_A_100234_250601_100000_V1.xml"},
        {"B", "QUILO3_B_100234_250601_100000_V1.xml"},
        {"C", "QUILO3_C_100234_250601_100000_V1.xml"},
        {"D1", "QUILO3_D1_100234_250601_100000_V1.xml"},
        {"D2", "QUILO3_D2_100234_250601_100000_V1.xml"},
        {"D3", "QUILO3_D3_100234_250601_100000_V1.xml"},
    };
    // Keys starting with 'D' are generator downloads, the others user templates.
    const auto typeOf = [](const QString &key) {
        return key.startsWith('D') ? UserSetTypeEnum::QUILO3_DOWNLOAD
                                   : UserSetTypeEnum::USER_TEMPLATE;
    };
    for (auto it = files.cbegin(); it != files.cend(); ++it)
        TestFiles::put(pathIn(typeOf(it.key()), it.value()), documentWith(1, 1));
    const QString fetched = QStringLiteral("QUILO3_S_100234_250601_100000_V1.xml");
    // A fetched server download with two groups; after a delete it must still hold two, which
    // shows it was not read again.
    TestFiles::put(pathIn(UserSetTypeEnum::KELVRO_SERVER_QUILO3_DOWNLOAD, fetched),
                   documentWith(2, 1));
    UserSetInfo fetchedRecord(fetched, QString());
    fetchedRecord.setLoadState(UserSetInfo::ServerSetLocal);
    // D1 is also on the server, so its server set counts as downloaded.
    reload({UserSetInfo(files["D1"], QString()), fetchedRecord});
    UserSet *server
        = m_storage->findByFileName(files["D1"], UserSetTypeEnum::KELVRO_SERVER_QUILO3_DOWNLOAD);
    const UserSet *fetchedSet
        = m_storage->findByFileName(fetched, UserSetTypeEnum::KELVRO_SERVER_QUILO3_DOWNLOAD);
    QVERIFY(server && server->downloaded());
    QVERIFY(fetchedSet && fetchedSet->programGroups().size() == 2);

    AllUserSetsListModel *list = m_copy->listModel();
    // Base names of the list's set rows, skipping headers and, when asked, unmarked rows.
    const auto rowsOf = [list](bool onlyMarked) {
        QStringList names;
        for (int row = 0; row < list->rowCount(); ++row) {
            const QModelIndex index = list->index(row);
            if (list->data(index, AllUserSetsListModel::isHeaderRole).toBool()
                || (onlyMarked
                    && !list->data(index, AllUserSetsListModel::userSetMarkedRole).toBool()))
                continue;
            names << list->data(index, AllUserSetsListModel::userSetBaseNameRole).toString();
        }
        return names;
    };
    // Base names of the stored local sets, sorted, optionally only the selected ones.
    const auto setsOf = [this](bool onlySelected) {
        QStringList names;
        for (const UserSet *set : m_storage->localUserSets())
            if (!onlySelected || set->selected())
                names << set->baseName();
        names.sort();
        return names;
    };
    QStringList expected;
    for (const QString &key : qAsConst(marked))
        expected << files[key].chopped(4);
    // What should be left after deleting, worked out before anything is marked.
    QStringList remaining = rowsOf(false);
    QStringList remainingSets = setsOf(false);
    for (const QString &name : qAsConst(expected)) {
        remaining.removeOne(name);
        remainingSets.removeOne(name);
    }
    QStringList expectedSets = expected;
    expectedSets.sort();

    m_copy->activateMultiSelection(true);
    for (const QString &key : qAsConst(marked))
        m_copy->toggleUserSetMarked(m_storage->findByFileName(files[key], typeOf(key))->id());
    QCOMPARE(rowsOf(true), expected);

    // Both testers check every change the two models announce from here on and fail the test on
    // any inconsistency.
    QAbstractItemModelTester listTester(list,
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
    QAbstractItemModelTester proxyTester(m_copy->listProxy(),
                                         QAbstractItemModelTester::FailureReportingMode::QtTest);
    QSignalSpy reread(m_storage.get(), &UserSetStorage::userSetContentsReleased);
    if (!deleting) {
        // As after a run: the storage is not given the user first.
        m_copy->reloadUserSets(
            kUser, QVector<UserSetInfo>{UserSetInfo(files["D1"], QString()), fetchedRecord},
            QVector<UserSetInfo>{});
        QCOMPARE(rowsOf(true), expected);
        QCOMPARE(setsOf(true), expectedSets);
        return;
    }
    // Deleting removes exactly the marked rows, files and sets. D1's server set is downloaded only
    // while D1 is kept. The fetched set is neither released nor reread.
    m_copy->deleteSelectedUserSets();
    QCOMPARE(rowsOf(false), remaining);
    QCOMPARE(rowsOf(true), QStringList());
    for (const QString &key : qAsConst(marked))
        QVERIFY(!QFileInfo::exists(pathIn(typeOf(key), files[key])));
    QCOMPARE(setsOf(false), remainingSets);
    QCOMPARE(server->downloaded(), !marked.contains("D1"));
    QCOMPARE(reread.count(), 0);
    QCOMPARE(fetchedSet->programGroups().size(), size_t(2));
}

void TestCopyViewController::marksFollowTheServersStamps_data()
{
    QTest::addColumn<QStringList>("local");
    QTest::addColumn<QStringList>("serverDownloads");
    QTest::addColumn<QStringList>("serverTemplates");
    QTest::addColumn<QStringList>("marked");
    // Generator downloads of the set "A" at 10:00, 11:00 and 12:00, and of "B" at 12:00.
    const QString a10 = QStringLiteral("QUILO3_A_100234_250601_100000_V1.xml");
    const QString a11 = QStringLiteral("QUILO3_A_100234_250601_110000_V1.xml");
    const QString a12 = QStringLiteral("QUILO3_A_100234_250601_120000_V1.xml");
    const QString b12 = QStringLiteral("QUILO3_B_100234_250601_120000_V1.xml");
    const QString aUnstamped = QStringLiteral("QUILO3_A_100234_x_y_V1.xml");
    QTest::newRow("the same file")
        << QStringList{a10} << QStringList{a10} << QStringList() << QStringList{a10};
    QTest::newRow("two downloads, the server holds the newer")
        << QStringList{a10, a11} << QStringList{a11} << QStringList() << QStringList{a10, a11};
    QTest::newRow("the server holds a later one")
        << QStringList{a10, a11} << QStringList{a12} << QStringList() << QStringList{a10, a11};
    QTest::newRow("two downloads, the server holds the older")
        << QStringList{a10, a11} << QStringList{a10} << QStringList() << QStringList{a10};
    // Only a server download of the same set stamped the same or later counts, whichever line it
    // is on.
    QTest::newRow("the server's last line is older, an earlier one newer")
        << QStringList{a11} << QStringList{a12, a10} << QStringList() << QStringList{a11};
    QTest::newRow("another set on the server")
        << QStringList{a10} << QStringList{b12} << QStringList() << QStringList();
    QTest::newRow("the server's stamp unreadable: never uploaded")
        << QStringList{a11} << QStringList{aUnstamped} << QStringList() << QStringList{a11};
    // A download with an unreadable stamp counts only when the server holds the very same file.
    QTest::newRow("the download's stamp unreadable")
        << QStringList{aUnstamped} << QStringList{a12} << QStringList() << QStringList();
    QTest::newRow("the download's stamp unreadable, the same file")
        << QStringList{aUnstamped} << QStringList{aUnstamped} << QStringList()
        << QStringList{aUnstamped};
    // A server template of the set does not count, only a server download.
    QTest::newRow("a server template of that set")
        << QStringList{a10} << QStringList() << QStringList{a12} << QStringList();
}

// A generator download counts as saved when the server holds a download of its set stamped
// the same or later, which the run never replaces; the list's marks say the same.
void TestCopyViewController::marksFollowTheServersStamps()
{
    QFETCH(QStringList, local);
    QFETCH(QStringList, serverDownloads);
    QFETCH(QStringList, serverTemplates);
    QFETCH(QStringList, marked);
    for (const QString &name : qAsConst(local))
        TestFiles::put(pathIn(UserSetTypeEnum::QUILO3_DOWNLOAD, name), documentWith(1, 1));
    const auto records = [](const QStringList &names) {
        QVector<UserSetInfo> list;
        for (const QString &name : names)
            list << UserSetInfo(name, QString());
        return list;
    };
    reload(records(serverDownloads), records(serverTemplates));

    QStringList marks;
    QStringList drawn;
    const AllUserSetsListModel *list = m_copy->listModel();
    // Compares each generator download's own flag with the mark the list draws for its row.
    for (int row = 0; row < list->rowCount(); ++row) {
        const QModelIndex index = list->index(row);
        if (list->data(index, AllUserSetsListModel::isHeaderRole).toBool())
            continue;
        const UserSet *set = m_storage->findById(
            list->data(index, AllUserSetsListModel::userSetIdRole).toString());
        if (!set || set->type() != UserSetTypeEnum::QUILO3_DOWNLOAD)
            continue;
        if (set->synchronized())
            marks << set->fileName();
        if (list->data(index, AllUserSetsListModel::userSetSynchronizedRole).toBool())
            drawn << set->fileName();
    }
    marks.sort();
    drawn.sort();
    QCOMPARE(marks, marked);
    QCOMPARE(drawn, marked);
    // Each unmarked download is one still waiting to be uploaded.
    QCOMPARE(m_copy->pendingQuilo3UploadCount(), local.size() - marked.size());
}

void TestCopyViewController::smallRules()
{
    // The drop zone hides only after two exits in a row.
    QVERIFY(m_copy->shouldProgramOrProgramGroupDropZoneBeDisplayed());
    // One exit after an enter keeps the zone shown; a second exit in a row hides it.
    m_copy->rememberDragAndDropAction("ON ENTERED");
    m_copy->rememberDragAndDropAction("ON EXITED");
    QVERIFY(m_copy->shouldProgramOrProgramGroupDropZoneBeDisplayed());
    m_copy->rememberDragAndDropAction("ON EXITED");
    QVERIFY(!m_copy->shouldProgramOrProgramGroupDropZoneBeDisplayed());

    // Two templates that differ only in the serial number: "0" and "100234".
    QByteArray doc = documentWith(2, 1);
    TestFiles::put(pathIn(UserSetTypeEnum::USER_TEMPLATE, kTemplate),
                   QByteArray(doc).replace("Seriennummer=\"S1\"", "Seriennummer=\"0\""));
    TestFiles::put(
        pathIn(UserSetTypeEnum::USER_TEMPLATE, "QUILO3_Zweite_Vorlage_250501_090000_V1.xml"),
        QByteArray(doc).replace("Seriennummer=\"S1\"", "Seriennummer=\"100234\""));
    reload();
    UserSet *zero = m_storage->findByFileName(kTemplate, UserSetTypeEnum::USER_TEMPLATE);
    UserSet *valid = m_storage->findByFileName("QUILO3_Zweite_Vorlage_250501_090000_V1.xml",
                                               UserSetTypeEnum::USER_TEMPLATE);
    // A serial number of "0" is not valid, and then both the serial number and the software
    // revision are given as empty.
    QVERIFY(!m_copy->hasValidSerialNumber(zero->id()));
    QCOMPARE(m_copy->getSoftwareRevById(zero->id()), QString());
    QCOMPARE(m_copy->getSerialNumberById(zero->id()), QString());
    QCOMPARE(m_copy->getSoftwareRevById(valid->id()), QStringLiteral("1.5.0"));
    QCOMPARE(m_copy->getSerialNumberById(valid->id()), QStringLiteral("100234"));

    // "-1" gives the first kept program model and creates none.
    m_copy->processUserSetSelection(valid->id());
    // Before any group's model is asked for, "-1" gives null and creates nothing.
    QCOMPARE(m_copy->getProgramsForPackage(valid->id(), "-1"), nullptr);
    StringListModel *first
        = m_copy->getProgramsForPackage(valid->id(), valid->programGroups()[0]->id());
    QCOMPARE(m_copy->getProgramsForPackage(valid->id(), "-1"), first);
    QCOMPARE(m_copy->programModelCount(), 1);
    // Asked again, the group's kept list is handed out: the one the edits change.
    StringListModel *again
        = m_copy->getProgramsForPackage(valid->id(), valid->programGroups()[0]->id());
    QCOMPARE(again, first);
    QCOMPARE(m_copy->programModelCount(), 1);
    // Every model handed out stays with the controller, so none outlives it or the engine:
    // the kept ones, the one empty list for what is not there and the one pictogram list.
    QCOMPARE(QQmlEngine::objectOwnership(first), QQmlEngine::CppOwnership);
    // An unknown group, or an unknown set, gets the one shared empty list, which adds no kept
    // model.
    StringListModel *unknown = m_copy->getProgramsForPackage(valid->id(), QStringLiteral("none"));
    QCOMPARE(unknown->rowCount(), 0);
    QCOMPARE(m_copy->getProgramsForPackage(QStringLiteral("none"), QStringLiteral("none")),
             unknown);
    QCOMPARE(m_copy->programModelCount(), 1);
    StringListModel *pictograms = m_copy->getPiktograms();
    // The pictogram list has 11 entries and is handed out as the same object each time.
    QCOMPARE(pictograms->rowCount(), 11);
    QCOMPARE(m_copy->getPiktograms(), pictograms);
    // Each model is parented to the controller with C++ ownership, so the QML engine never deletes
    // it.
    for (StringListModel *model : {unknown, pictograms, m_copy->programPackagesModel()}) {
        QCOMPARE(QQmlEngine::objectOwnership(model), QQmlEngine::CppOwnership);
        QCOMPARE(model->parent(), m_copy.get());
    }
    // A kept model goes with the next set shown, later, so QML may finish its frame.
    QPointer<StringListModel> kept(first);
    // Showing another set drops the kept models from the count at once, but deletes them only
    // later; QTRY_VERIFY waits for that.
    m_copy->processUserSetSelection(zero->id());
    QCOMPARE(m_copy->programModelCount(), 0);
    QVERIFY(kept);
    QTRY_VERIFY(!kept);

    // The instruments by their catalogue names; the setup by its two switches.
    QCOMPARE(m_copy->instrumentsModel()->rowCount(), 1);
    QCOMPARE(m_copy->setupModel()->elementAt(0)->id(), QStringLiteral("AUTOSTART_ERLAUBT"));
    QVERIFY(m_copy->setupModel()->elementAt(0)->isSelected());
    // Switching it off updates both the model row and the set's value, stored as "AUS".
    m_copy->setSetupParameter(valid->id(), "AUTOSTART_ERLAUBT", false);
    QVERIFY(!m_copy->setupModel()->elementAt(0)->isSelected());
    QCOMPARE(valid->setupValue(UserSet::AutostartErlaubt), QStringLiteral("AUS"));

    // Edit mode: leaving with restore undoes the edits.
    m_copy->selectUserSetById(valid->id());
    // Edit mode pushes the edit view onto the view stack; restoring on exit pops back to the local
    // view and undoes the rename and the mark.
    m_copy->editStart();
    QCOMPARE(int(m_copy->peekViewStack()), int(SelectedViewEnum::Sel_EditView));
    const QString groupId = valid->programGroups()[0]->id();
    m_copy->renameProgramGroup(valid->id(), groupId, QStringLiteral("Edited"));
    m_copy->markForDeleteProgramGroup(valid->id(), groupId, true, 0);
    QVERIFY(valid->isModified());
    m_copy->exitEditMode(true);
    QCOMPARE(int(m_copy->peekViewStack()), int(SelectedViewEnum::Sel_LocalView));
    QCOMPARE(valid->programGroups()[0]->name(), QStringLiteral("G1"));
    QVERIFY(!valid->programGroups()[0]->markedForDelete());
}

OSTREL_TEST_MAIN(TestCopyViewController)
#include "tst_copyviewcontroller.moc"

void TestCopyViewController::listLoopEndIsNoWarning_data()
{
    // The three ordinary ways a list loop ends.
    QTest::addColumn<Processing::EProcessType>("type");
    QTest::newRow("set loaded") << Processing::LoadUserSet;
    QTest::newRow("filter pass") << Processing::FilterUserSets;
    QTest::newRow("long list filtered again") << Processing::RefilterLongUserSetList;
}

// Every import, reload and search ends a list loop: an ordinary end writes no ERROR or WARN.
void TestCopyViewController::listLoopEndIsNoWarning()
{
    QFETCH(Processing::EProcessType, type);
    reload();
    TestLog::clear();
    // Emitted straight on the singleton as if the process had finished; the controller must log
    // neither ERROR nor WARN for it.
    emit Processing::instance().processFinished(type);
    QCOMPARE(TestLog::entries().filter(QRegularExpression("^(WARN|ERROR)")), QStringList());
}
