import QtQuick 2.15
import ImportRefusalEnum 1.0

// What happens when a dialog closes: one switch for accepted and one for rejected dialogs.
// The collaborators are handed in, so that the switch works with whatever the application
// has built in and can be driven with recording stand-ins.
QtObject {
    id: root
    property var mainViewController: null
    property var loginViewController: null
    property var copyViewController: null
    property var updateViewController: null
    property var updateHistoryViewController: null
    property var contactViewController: null
    property var programViewController: null
    property var menubarViewController: null
    // The user-set list (AllUserSets): its filter is reset before a synchronisation.
    property var allUserSets: null
    property var chronoViewController: null
    // Its syncTimeout(cause, category, lastFile, limit) shows why a run did not complete.
    property var synchronizeService: null
    property var sharedObjects: null
    // The loaded page; on the contact page, mailForm is its mail form while it is loaded.
    property var page: null
    // showDialog(name, parameters) of the dialog loader.
    property var showDialog: null
    // Closes the main window for good (the application ends).
    property var closeMainWindow: null
    // Lets a later close request ask again.
    property var keepMainWindow: null
    // The page values (MainViewControllerEnums).
    property int pageLogin: 0
    property int pageContact: 2
    property int pageCopy: 3
    property int closeApp: 5
    // ActionEnum.Synchronize: a save question asked on the way to a manual synchronisation.
    property int actionSynchronize: 0

    signal unhandled(string text)

    property Connections synchronizeConnection: Connections {
        target: root.synchronizeService
        function onSyncTimeout(cause, category, lastFile, limit) {
            root.showDialog("SyncErrorDialog", [cause, category, lastFile, limit])
        }
    }

    // An import that filed nothing says which file and why, on whichever page the user is.
    property Connections importConnection: Connections {
        target: root.copyViewController
        ignoreUnknownSignals: true
        function onImportRefused(fileName, refusal) {
            root.showDialog("InformationDialog", [qsTr("Nicht importiert"), root.importRefusalText(fileName, refusal)])
        }
    }

    function importRefusalText(fileName, refusal) {
        switch (refusal) {
        case ImportRefusalEnum.NameExists:
            return qsTr("Die Datei „%1“ wurde nicht importiert: Ein Anwenderset dieses Namens existiert bereits.").arg(fileName)
        case ImportRefusalEnum.RefusedName:
            return qsTr("Die Datei „%1“ wurde nicht importiert: Ihr Name ist als Dateiname nicht zulässig.").arg(fileName)
        case ImportRefusalEnum.NotStored:
            return qsTr("Die Datei „%1“ wurde nicht importiert: Sie konnte nicht gespeichert werden.").arg(fileName)
        default:
            return qsTr("Die Datei „%1“ wurde nicht importiert: Sie ist kein lesbares Anwenderset.").arg(fileName)
        }
    }

    function currentPage() {
        return mainViewController ? mainViewController.currentPage : -1
    }

    // True when leaving the copy page would lose changes to the selected user set.
    function copyChangesPending() {
        return currentPage() === pageCopy && loginViewController !== null && copyViewController !== null
            && loginViewController.isAllowedCopyEdit === true
            && copyViewController.isUserSetModified(sharedObjects ? sharedObjects.selectedUserSetId : "")
    }

    function mailFormModified() {
        return currentPage() === pageContact && page && page.mailForm
            && page.mailForm.checkIfModified()
    }

    function param(p, index) {
        return Array.isArray(p) ? p[index] : undefined
    }

    function rebuildCopyPage() {
        mainViewController.setCurrentPageAsInt(66)
        mainViewController.setCurrentPage(pageCopy)
    }

    function pageCall(name) {
        if (page && typeof page[name] === "function")
            page[name]()
    }

    // The copy page's part of a manual synchronisation after its save question.
    function synchronizeSequence() {
        if (allUserSets)
            allUserSets.resetFilter()
        copyViewController.exitEditMode(true)
        copyViewController.resetLocalIndex()
        if (menubarViewController)
            menubarViewController.sync()
        pageCall("closeEditPage")
        pageCall("closeProgramPage")
    }

    // The save question's parameters while its save runs; the save may finish only once the
    // user-set list is idle, so what follows it waits for the outcome.
    property bool savePending: false
    property var saveParameters

    property Connections copySaveConnection: Connections {
        target: root.copyViewController
        ignoreUnknownSignals: true
        function onSaveUserSetFinished(saved) {
            if (!root.savePending)
                return
            root.savePending = false
            // A failed save goes nowhere: the edits stay, the page says why.
            if (saved)
                root.continueAfterSave(root.saveParameters)
        }
    }

    function saveUserSetUnder(name, p) {
        savePending = true
        saveParameters = p
        copyViewController.saveUserSet(sharedObjects.selectedUserSetId, name)
    }

    function continueAfterSave(p) {
        copyViewController.exitEditMode(false)
        var target = param(p, 1)
        if (target === pageLogin) {
            loginViewController.logoutUser()
        } else if (target === closeApp) {
            if (closeMainWindow)
                closeMainWindow()
        } else if (target === pageCopy) {
            if (param(p, 2) === actionSynchronize) {
                if (allUserSets)
                    allUserSets.resetFilter()
                copyViewController.resetLocalIndex()
                if (menubarViewController)
                    menubarViewController.sync()
            }
            copyViewController.resetStackView()
            copyViewController.exitEditMode(false)
            rebuildCopyPage()
        } else {
            mainViewController.setCurrentPageAsInt(66)
            mainViewController.setCurrentPage(target)
        }
    }

    function accepted(dialog, p, r) {
        switch (dialog) {
        case "CancelEditDialog":
            if (Array.isArray(p) && p.length >= 2 && p[0] === "ContactMailPage" && p[1] !== undefined) {
                mainViewController.setCurrentPage(p[1])
                return
            }
            var source = Array.isArray(p) ? p[0] : p
            if (source === "ContactMailPage") {
                if (contactViewController)
                    contactViewController.showMailPage = false
                return
            }
            if (source === "EditProgramPackagePage") {
                copyViewController.exitEditMode(true)
                rebuildCopyPage()
                pageCall("closeEditPage")
                return
            }
            if (source === "ProgrammPage") {
                copyViewController.resetStackView()
                copyViewController.addEditViewToStackView()
                copyViewController.exitEditMode(true)
                rebuildCopyPage()
                pageCall("closeProgramPage")
                return
            }
            break
        case "SaveCopyChangesDialog":
            showDialog("SaveUserSetDialog", p)
            return
        case "OverwriteUserSetDialog":
            saveUserSetUnder(param(p, 0), p)
            return
        case "SaveUserSetDialog":
            // The target and the action ride along, so that "Ja" still does what was asked.
            if (copyViewController.userTemplateFileAlreadyExistsForCurrentUser(r))
                showDialog("OverwriteUserSetDialog", [r, param(p, 1), param(p, 2)])
            else
                saveUserSetUnder(r, p)
            return
        case "ModuleDialog":
            if (currentPage() === pageCopy) {
                if (copyChangesPending()) {
                    showDialog("SaveCopyChangesDialog", [false, r])
                    return
                }
                if (copyViewController) {
                    copyViewController.activateMultiSelection(false)
                    copyViewController.exitCopyModule()
                }
            }
            if (mailFormModified()) {
                showDialog("CancelEditDialog", ["ContactMailPage", r])
                return
            }
            mainViewController.setCurrentPage(r)
            return
        case "UserDialog":
            if (copyChangesPending()) {
                showDialog("SaveCopyChangesDialog", [false, pageLogin])
                return
            }
            if (copyViewController)
                copyViewController.userHasLoggedOut()
            if (loginViewController)
                loginViewController.logoutUser()
            return
        case "ExternalLinkDialog":
            if (loginViewController && loginViewController.isLoginBlocked() && closeMainWindow)
                closeMainWindow()
            return
        case "MigrationDialog":
            showDialog("MigrationSelectUserDialog", false)
            return
        case "Quilo3DownloadDialog":
            if (p && p[1] === "UserSet" && copyViewController)
                copyViewController.quilo3DownloadUserSet()
            else if (p && p[1] === "Chrono" && chronoViewController) {
                // A request that could not go out has ended and said so: nothing to wait for.
                if (chronoViewController.getQuilo3ChronoListOrFiles())
                    showDialog("ChronoDownloadDialog")
            }
            return
        case "ChronoDownloadDialog":
            if (chronoViewController)
                chronoViewController.dataRequestChanged()
            return
        case "MigrationSelectUserDialog":
            showDialog("MigrationProgressDialog")
            if (loginViewController)
                loginViewController.doUserDataMigration(r)
            return
        case "Quilo3UpdatePageDialog":
            if (updateViewController && sharedObjects) {
                var id = sharedObjects.selectedUpdateId
                if (updateViewController.uploadToQuilo3(id))
                    sharedObjects.uploadingUpdateId = id
            }
            return
        case "UpdateHistoryDialog":
            if (updateHistoryViewController)
                updateHistoryViewController.setUpdateStatusRole(p, r)
            return
        case "UpdateQuilo3UploadDialog":
            if (page)
                page.historyVisible = true
            return
        case "ContactProgressDialog":
            if (contactViewController)
                contactViewController.showMailPage = true
            return
        case "ContactSortDialog":
            if (contactViewController)
                contactViewController.setSort(r)
            return
        }
        log("Unhandeld dialog source: " + dialog)
    }

    function rejected(dialog, p, r) {
        var target = param(p, 1)
        switch (dialog) {
        case "SaveCopyChangesDialog":
            if (target === pageLogin) {
                if (programViewController)
                    programViewController.userHasLoggedOut()
                copyViewController.userHasLoggedOut()
                loginViewController.logoutUser()
            } else if (target === closeApp) {
                if (closeMainWindow)
                    closeMainWindow()
            } else if (target === pageCopy && param(p, 2) === actionSynchronize) {
                synchronizeSequence()
            } else if (target === pageCopy) {
                copyViewController.exitEditMode(true)
                mainViewController.setCurrentPage(target)
            } else {
                copyViewController.exitEditMode(true)
                copyViewController.restoreUserSet(sharedObjects.selectedUserSetId)
                mainViewController.setCurrentPage(target)
            }
            return
        case "OverwriteUserSetDialog":
            showDialog("SaveUserSetDialog", [true, target, param(p, 2), param(p, 0)])
            return
        case "SaveUserSetDialog":
            // Whoever asked (another module, logging out, closing the window, a manual
            // synchronisation), cancelling the name goes back to the edits as they are; the
            // user decides again from there.
            if (keepMainWindow)
                keepMainWindow()
            return
        case "HtmlDialog":
            if (r === true && loginViewController)
                loginViewController.authenticationCanceled()
            return
        case "ExternalLinkDialog":
            if (loginViewController && loginViewController.isLoginBlocked())
                showDialog("NewLoginProcedureDialog")
            return
        case "MigrationDialog":
        case "MigrationSelectUserDialog":
            if (loginViewController)
                loginViewController.userDataMigrationFinished(true)
            return
        case "FileUploadDialog":
            if (updateViewController)
                updateViewController.fileUploadDoCancel()
            return
        case "ContactProgressDialog":
            if (contactViewController)
                contactViewController.cancelDataRequest()
            return
        }
        log("Unhandeled dialog source: " + dialog)
    }

    function log(text) {
        console.log(text)
        unhandled(text)
    }
}
