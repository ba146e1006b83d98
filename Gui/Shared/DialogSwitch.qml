import QtQuick 2.15

// What happens when a dialog closes: one switch for accepted and one for rejected dialogs.
// The collaborators are handed in, so that the switch works with whatever the application
// has built in and can be driven with recording stand-ins.
QtObject {
    id: root
    property var mainViewController: null
    property var loginViewController: null
    property var copyViewController: null
    property var chronoViewController: null
    // Its syncTimeout(cause, category, lastFile) shows why a run ended early.
    property var synchronizeService: null
    property var sharedObjects: null
    // The loaded page; on the contact page, mailForm is its mail form while it is loaded.
    property var page: null
    // showDialog(name, parameters) of the dialog loader.
    property var showDialog: null
    // Closes the main window for good (the application ends).
    property var closeMainWindow: null
    // The page values (MainViewControllerEnums).
    property int pageLogin: 0
    property int pageContact: 2
    property int pageCopy: 3

    signal unhandled(string text)

    property Connections synchronizeConnection: Connections {
        target: root.synchronizeService
        function onSyncTimeout(cause, category, lastFile) {
            root.showDialog("SyncErrorDialog", [cause, category, lastFile])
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

    function accepted(dialog, p, r) {
        switch (dialog) {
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
                chronoViewController.getQuilo3ChronoListOrFiles()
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
        }
        log("Unhandeld dialog source: " + dialog)
    }

    function rejected(dialog, p, r) {
        switch (dialog) {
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
        }
        log("Unhandeled dialog source: " + dialog)
    }

    function log(text) {
        console.log(text)
        unhandled(text)
    }
}
