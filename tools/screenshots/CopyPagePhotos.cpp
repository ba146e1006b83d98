/*
 * Lays demo user sets into the folders of a fixed account, points the copy controller at that
 * account with every copy right granted, and then drives the copy page, its edit page and its
 * program page through their states, handing each moment to the caller's shoot and dialog
 * callbacks. prepare does the staging once per object, guarded by m_prepared. run calls prepare,
 * swaps the LoginViewController context property for the all-rights property map, and restores the
 * saved value at its end. Set ids are then found by file name among the local user sets, so the
 * names placed in prepare and looked up in run must match.
 */
#include "CopyPagePhotos.h"

#include "app/Manager.h"
#include "core/FileSystem.h"
#include "core/MainViewController.h"
#include "core/UserSetTypeEnum.h"
#include "userset/CopyViewController.h"
#include "userset/ICopyRights.h"
#include "userset/Instrument.h"
#include "userset/InstrumentConfiguration.h"
#include "userset/ProgramGroup.h"
#include "userset/ProgramLevel.h"
#include "userset/ProgramViewController.h"
#include "userset/UserProgram.h"
#include "userset/UserSet.h"
#include "userset/UserSetInfo.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QQmlContext>
#include <QQmlPropertyMap>
#include <QTimer>

namespace {
// Account under whose folders every set is placed and which the copy controller is given; prepare
// and run both depend on this one value.
const QString kUser = QStringLiteral("admin@demo.ostrel.test");
// QStringLiteral needs a literal, so OSTREL_DEMO_DIR must be a preprocessor definition that
// expands to a string; it is the root the demo sets are copied from.
const QString kDemo = QStringLiteral(OSTREL_DEMO_DIR);
// Used three ways: copied as a general template under its own name, copied again as a user
// template named Demo.xml, and listed in reloadUserSets; run also looks up its id by this name.
const QString kProgramTemplate
    = QStringLiteral("QUILO3_Programmseite_Vorlage_250610_090000_V1.xml");

// The copy controller checks the rights itself; the pictures need a user who holds them all.
class AllCopyRights final : public ICopyRights
{
public:
    // Each answer is true whoever the user is, so the copy controller hides or disables no copy
    // action in the pictures.
    bool isAllowedCopyEdit() const override { return true; }
    bool isAllowedCopyDeviceFiletransfer() const override { return true; }
    bool isAllowedCopyImportExport() const override { return true; }
};

// Blocks the caller for ms milliseconds while a local event loop keeps handling timers, queued
// signals and QML updates, so the UI settles before the next step; other events, including nested
// calls into this code, can run meanwhile.
void wait(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// Copies source into the user-set directory of the given type for kUser, creating that directory
// first. QFile::copy does not overwrite an existing file, so on a reused home the older copy
// stays, and a failed copy goes unreported.
void place(const QString &source, int type, const QString &name)
{
    const QString folder = FileSystem::getUserSetDirectory(kUser, type);
    QDir().mkpath(folder);
    QFile::copy(source, folder + QLatin1Char('/') + name);
}

QString setIdByFileName(Manager &manager, const QString &fileName)
{
    // Linear search over the local sets; the first set with a matching file name wins.
    for (UserSet *set : manager.userSetStorage().localUserSets()) {
        if (set->fileName() == fileName)
            return set->id();
    }
    // Empty id when nothing matches; callers pass it on unchecked, for example to
    // selectUserSetById.
    return {};
}
} // namespace

// Only stores its arguments: the manager is held by reference and the loader by raw pointer, so
// both must outlive this object, and nothing is staged until run.
CopyPagePhotos::CopyPagePhotos(Manager &manager, QObject *dialogLoader, Shoot shoot, Dialog dialog)
    : m_manager(manager)
    , m_loader(dialogLoader)
    , m_shoot(std::move(shoot))
    , m_dialog(std::move(dialog))
{ }

void CopyPagePhotos::prepare()
{
    // Makes prepare idempotent per object; a new CopyPagePhotos stages everything again.
    if (m_prepared)
        return;
    m_prepared = true;
    // Creates the account's folder tree before the sets are copied into it.
    FileSystem::createUserFolders(kUser);
    place(kDemo + QStringLiteral("/server/usersets/templates/") + kProgramTemplate,
          UserSetTypeEnum::GENERAL_TEMPLATE, kProgramTemplate);
    place(kDemo
              + QStringLiteral(
                  "/server/usersets/templates/QUILO3_Standard_Vorlage_250501_090000_V1.xml"),
          UserSetTypeEnum::GENERAL_TEMPLATE,
          QStringLiteral("QUILO3_Standard_Vorlage_250501_090000_V1.xml"));
    // The same file again, now as a user template named Demo.xml, which gives run an own set
    // (demoSet) whose edit and program pages can be opened.
    place(kDemo + QStringLiteral("/server/usersets/templates/") + kProgramTemplate,
          UserSetTypeEnum::USER_TEMPLATE, QStringLiteral("Demo.xml"));
    place(kDemo
              + QStringLiteral(
                  "/generator/usersets/QUILO3_Allgemeinchirurgie_100234_250601_120000_V1.xml"),
          UserSetTypeEnum::QUILO3_DOWNLOAD,
          QStringLiteral("QUILO3_Allgemeinchirurgie_100234_250601_120000_V1.xml"));
    // The catalogue a login would bring along.
    InstrumentConfiguration::initializeInstrumentCatalog(
        QStringLiteral(":/Resources/Config/ostrel_copy_instruments_250605_000000_V150.ini"));
    CopyViewController &copy = m_manager.copyViewController();
    // A function-local static, so the pointer handed to setRights stays valid after prepare
    // returns and is shared by every CopyPagePhotos.
    static const AllCopyRights rights;
    copy.setRights(&rights);
    copy.setUser(kUser);
    // Reloads the sets for kUser with two lists of UserSetInfo built from file names and empty
    // second fields; the two names in the second list are the general templates placed above.
    copy.reloadUserSets(
        kUser,
        QVector<UserSetInfo>{UserSetInfo(
            QStringLiteral("QUILO3_Allgemeinchirurgie_100234_250520_100000_V1.xml"), QString())},
        QVector<UserSetInfo>{
            UserSetInfo(kProgramTemplate, QString()),
            UserSetInfo(QStringLiteral("QUILO3_Standard_Vorlage_250501_090000_V1.xml"),
                        QString())});
    // Gives the reload half a second of event processing, so the copied sets are in local storage
    // before run looks up their ids.
    wait(500);

    // A user holding every copy right, for the pages' controls.
    m_rights = new QQmlPropertyMap(&m_manager);
    // Each key is set to true, the connection flag and the module flags included, so QML bindings
    // that read them through LoginViewController see a user with full access.
    for (const char *key :
         {"isAllowedCopyEdit", "isAllowedCopyDeviceFiletransfer", "isAllowedCopyImportExport",
          "isKelvroM2MConnected", "isAllowedModuleCopy", "isAllowedModuleUpdate",
          "isAllowedModuleContact", "isAllowedModuleChrono"})
        m_rights->insert(QLatin1String(key), true);
    m_rights->insert(QStringLiteral("loginLastName"), QStringLiteral("Admin"));
}

// Climbs from the dialog loader to its topmost ancestor, searches that tree for the object named
// moduleLoader, and returns its item property, which is the loaded module page. Any missing step
// yields null, and run checks for that before every page call.
QObject *CopyPagePhotos::page() const
{
    QObject *top = m_loader;
    while (top && top->parent())
        top = top->parent();
    QObject *modules = top ? top->findChild<QObject *>(QStringLiteral("moduleLoader")) : nullptr;
    return modules ? modules->property("item").value<QObject *>() : nullptr;
}

void CopyPagePhotos::call(QObject *target, const char *method, const QVariant &argument)
{
    // A null target returns at once, without the pause.
    if (!target)
        return;
    // An invalid QVariant means no argument, so the method is invoked without one; the result of
    // invokeMethod is not checked.
    if (argument.isValid())
        QMetaObject::invokeMethod(target, method, Q_ARG(QVariant, argument));
    else
        QMetaObject::invokeMethod(target, method);
    // Lets the invoked method's effects reach the UI before the caller continues.
    wait(300);
}

void CopyPagePhotos::run(const QString &prefix)
{
    QQmlContext *context = m_manager.engine().rootContext();
    // Saved before prepare, so the original login controller can be put back at the end of run.
    const QVariant login = context->contextProperty(QStringLiteral("LoginViewController"));
    prepare();
    // From here on QML sees the all-rights map as LoginViewController.
    context->setContextProperty(QStringLiteral("LoginViewController"), m_rights);
    CopyViewController &copy = m_manager.copyViewController();
    m_manager.mainViewController().setCurrentPageAsInt(66);
    m_manager.mainViewController().setCurrentPage(MainViewController::PAGE_COPY);
    wait(600);

    // Ids are looked up after prepare's reload; either may be empty if its file did not reach
    // local storage.
    const QString programSet = setIdByFileName(m_manager, kProgramTemplate);
    const QString demoSet = setIdByFileName(m_manager, QStringLiteral("Demo.xml"));
    // The program template is selected first, so the local picture and the following dialogs work
    // on it; several of those dialogs get its id as their parameter.
    copy.selectUserSetById(programSet);
    wait(400);
    m_shoot(prefix + QStringLiteral("copy_local"));

    // Each m_dialog call hands the caller's callback a picture name, a dialog name and the
    // dialog's parameters, given here as a single value, a list or nothing.
    m_dialog(prefix + QStringLiteral("copy_upload"), QStringLiteral("Quilo3UserSetUploadDialog"),
             programSet);
    m_dialog(prefix + QStringLiteral("copy_version_mismatch"),
             QStringLiteral("Quilo3VersionMismatchDialog"), programSet);
    m_dialog(prefix + QStringLiteral("copy_download_generator"),
             QStringLiteral("Quilo3DownloadDialog"),
             QVariantList{QObject::tr("Anwenderset von verbundenem QUILO 3 herunterladen?"),
                          QStringLiteral("UserSet")});
    m_dialog(prefix + QStringLiteral("copy_export_status"), QStringLiteral("ExportStatusDialog"),
             {});
    m_dialog(prefix + QStringLiteral("copy_save_changes"), QStringLiteral("SaveCopyChangesDialog"),
             QVariantList{false, 3});
    m_dialog(prefix + QStringLiteral("copy_save_as"), QStringLiteral("SaveUserSetDialog"),
             QVariantList{true, 3});
    m_dialog(prefix + QStringLiteral("copy_overwrite"), QStringLiteral("OverwriteUserSetDialog"),
             QVariantList{QStringLiteral("Demo"), 3});
    m_dialog(prefix + QStringLiteral("copy_cancel_edit"), QStringLiteral("CancelEditDialog"),
             QStringLiteral("EditProgramPackagePage"));

    // The filter is set both on the page's search text and on the AllUserSets model, and both are
    // cleared after the picture so later steps see the full list.
    QObject *copyPage = page();
    if (copyPage)
        copyPage->setProperty("searchText", QStringLiteral("Standard"));
    // A missing AllUserSets property gives a null object, which call skips.
    call(context->contextProperty(QStringLiteral("AllUserSets")).value<QObject *>(), "setFilter",
         QStringLiteral("Standard"));
    wait(600);
    m_shoot(prefix + QStringLiteral("copy_filtered"));
    if (copyPage)
        copyPage->setProperty("searchText", QString());
    call(context->contextProperty(QStringLiteral("AllUserSets")).value<QObject *>(), "setFilter",
         QString());

    // Multi-selection mode is switched on before the two sets are toggled and switched off after
    // the picture.
    if (copyPage) {
        QMetaObject::invokeMethod(copyPage, "setMultiSelection", Q_ARG(QVariant, true));
        copy.toggleUserSetMarked(demoSet);
        copy.toggleUserSetMarked(programSet);
        wait(400);
        m_shoot(prefix + QStringLiteral("copy_multiselect"));
        QMetaObject::invokeMethod(copyPage, "setMultiSelection", Q_ARG(QVariant, false));
        wait(300);
    }

    // The server view is shown for one picture and switched off again before the edit steps.
    copy.setServerViewSelected(true);
    wait(600);
    m_shoot(prefix + QStringLiteral("copy_server"));
    copy.setServerViewSelected(false);
    wait(400);

    // The edit page on the own template.
    copy.selectUserSetById(demoSet);
    wait(300);
    if (copyPage) {
        QMetaObject::invokeMethod(copyPage, "openEditPage");
        wait(600);
        m_shoot(prefix + QStringLiteral("edit"));
        m_dialog(prefix + QStringLiteral("edit_add_group"),
                 QStringLiteral("EditAddProgramGroupDialog"), {});
        m_dialog(prefix + QStringLiteral("edit_group_name"),
                 QStringLiteral("EditProgramGroupNameDialog"), QStringLiteral("NEUTRAL"));
        m_dialog(prefix + QStringLiteral("edit_icon"), QStringLiteral("EditChangeIconDialog"),
                 QVariantList{QString(), 0});
        m_dialog(prefix + QStringLiteral("edit_add_program"),
                 QStringLiteral("EditAddProgramDialog"), QVariantList{demoSet, QString(), 0});
        // Closes the page first, then leaves edit mode with true.
        QMetaObject::invokeMethod(copyPage, "closeEditPage");
        copy.exitEditMode(true);
        wait(300);
    }

    // The program page on the program-page template.
    UserSet *set = m_manager.userSetStorage().findById(demoSet);
    if (copyPage && set && !set->programGroups().empty()
        && !set->programGroups().front()->programs().empty()) {
        const ProgramGroup *group = set->programGroups().front().get();
        const UserProgram *program = group->programs().front().get();
        QMetaObject::invokeMethod(copyPage, "openProgramPage", Q_ARG(QVariant, demoSet),
                                  Q_ARG(QVariant, group->id()), Q_ARG(QVariant, program->id()));
        wait(800);
        m_shoot(prefix + QStringLiteral("program"));
        const ProgramLevel *level = program->levels().front().get();
        // instrumentAt may give null, so the dialogs that use first or parent are shown only when
        // that instrument exists.
        const Instrument *first = level->instrumentAt(0);
        const Instrument *parent = level->instrumentAt(3);
        ProgramViewController &editor = m_manager.programViewController();
        m_dialog(prefix + QStringLiteral("program_add_level"), QStringLiteral("AddLevelDialog"),
                 {});
        m_dialog(prefix + QStringLiteral("program_rename"), QStringLiteral("RenameProgramDialog"),
                 program->name());
        m_dialog(prefix + QStringLiteral("program_add_instrument"),
                 QStringLiteral("AddInstrumentDialog"), QVariantList{0, 0});
        if (parent)
            m_dialog(prefix + QStringLiteral("program_add_tip"),
                     QStringLiteral("AddSubInstrumentDialog"), QVariantList{parent->id(), 3});
        if (first) {
            m_dialog(prefix + QStringLiteral("program_coag_modes"), QStringLiteral("ModeDialog"),
                     QVariantList{QStringLiteral("Coag"),
                                  QVariant::fromValue<QObject *>(editor.getCoagModes(first->id())),
                                  first->id(), QStringLiteral("Coag Mode"), 0});
            // An edit on the first instrument's selected coag mode is begun so the value picker
            // has something to show, and it is cancelled right after so nothing is kept.
            editor.editBegin(first->id(), first->coag().selectedMode, 0);
            m_dialog(prefix + QStringLiteral("program_value_picker"), QStringLiteral("ValuePicker"),
                     QVariantList{first->displayName(), QStringLiteral("coagE")});
            editor.editCancel();
            m_dialog(prefix + QStringLiteral("program_activation"),
                     QStringLiteral("InstrumentActivationDialog"), QVariantList{first->id(), 0});
            m_dialog(prefix + QStringLiteral("program_edit_instrument"),
                     QStringLiteral("EditInstrumentDialog"),
                     QVariantList{first->id(), first->displayName(), first->effectiveType(),
                                  QStringLiteral("Ostrix hand electrode mono"), QString(),
                                  level->name()});
            m_dialog(prefix + QStringLiteral("program_choose_type"),
                     QStringLiteral("ChooseTypeDialog"),
                     QVariantList{first->effectiveType(), first->id(), level->name()});
            m_dialog(prefix + QStringLiteral("program_alias_question"),
                     QStringLiteral("AliasQuestionDialog"),
                     QVariantList{QStringLiteral("Monopolar_Fussschalter"),
                                  QStringLiteral("Monopolar electrode mono"), QString(),
                                  first->id(), level->name()});
        }
        // Closes the program page and leaves edit mode, as after the edit page.
        QMetaObject::invokeMethod(copyPage, "closeProgramPage");
        copy.exitEditMode(true);
        wait(300);
    }
    // Puts back the login controller saved at the start, so later pages see the real rights.
    context->setContextProperty(QStringLiteral("LoginViewController"), login);
}
