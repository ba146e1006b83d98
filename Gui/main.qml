import QtQuick 2.15
import QtQuick.Controls 1.4 as Controls1
import QtQuick.Window 2.15
import Style 1.0
import SharedObjects 1.0
import MainViewControllerEnums 1.0
import ActionEnum 1.0
import "CustomComponents"
import "Shared"
import "Shared/CopyDialogParameters.js" as CopyDialogParameters

// The main window: one page at a time, the menu bar at the bottom and the one dialog loader
// through which every dialog opens and closes.
Controls1.ApplicationWindow {
    id: mainWindow
    title: qsTr("Ostrel") + MainViewController.versionInfo
    width: MainViewController.availableScreenWidth < 1100 ? MainViewController.availableScreenWidth - 100 : 1100
    height: MainViewController.availableScreenHeight < 900 ? MainViewController.availableScreenHeight - 100 : 900
    visible: true
    color: Style.pageStyle.backgroundColor

    // Whether a close that was held back for the save question may now go through.
    property bool closeWindow: false

    // Controllers of modules that join the application in later steps; null until then.
    readonly property var loginController: typeof LoginViewController !== "undefined" ? LoginViewController : null
    readonly property var copyController: typeof CopyViewController !== "undefined" ? CopyViewController : null
    readonly property var updateController: typeof UpdateViewController !== "undefined" ? UpdateViewController : null
    readonly property var updateHistoryController: typeof UpdateHistoryViewController !== "undefined" ? UpdateHistoryViewController : null
    readonly property var chronoController: typeof ChronoViewController !== "undefined" ? ChronoViewController : null
    readonly property var networkService: typeof NetworkService !== "undefined" ? NetworkService : null
    readonly property var synchronizeService: typeof SynchronizeService !== "undefined" ? SynchronizeService : null
    readonly property bool synchronizing: synchronizeService !== null && synchronizeService.isActive === true

    onClosing: function(close) {
        var mayClose = closeWindow
            || MainViewController.currentPage !== MainViewControllerEnums.PAGE_COPY
            || !loginController || loginController.isAllowedCopyEdit !== true
            || !copyController || !copyController.isUserSetModified(SharedObjects.selectedUserSetId)
        if (!mayClose) {
            close.accepted = false
            dialogLoader.showDialog("SaveCopyChangesDialog", [false, MainViewControllerEnums.CLOSE_APP])
        }
    }

    Loader {
        id: moduleLoader
        objectName: "moduleLoader"
        anchors { left: parent.left; right: parent.right; top: parent.top; bottom: parent.bottom }
        anchors.bottomMargin: Style.pageStyle.footerHeight
        // Bound, not set by states: a state that applies while the loader completes makes it
        // build the first page twice, and every page acts when it is built.
        readonly property var module: moduleOf(MainViewController.currentPage)
        property string moduleName: module.name
        source: module.source

        function moduleOf(page) {
            switch (page) {
            case MainViewControllerEnums.PAGE_LOGIN:
                return { source: "qrc:/Gui/Pages/LogInPage.qml", name: "" }
            case MainViewControllerEnums.PAGE_CHRONO:
                return { source: "qrc:/Gui/Pages/ChronoPage.qml", name: "Chrono" }
            case MainViewControllerEnums.PAGE_CONTACT:
                return { source: "qrc:/Gui/Pages/ContactPage.qml", name: "Contact" }
            case MainViewControllerEnums.PAGE_COPY:
                return { source: "qrc:/Gui/Pages/CopyPage.qml", name: "Copy" }
            case MainViewControllerEnums.PAGE_UPDATE:
                return { source: "qrc:/Gui/Pages/UpdatePage.qml", name: "Update" }
            default:
                return { source: "", name: "-" }
            }
        }
    }

    Loader {
        id: synchronizeLoader
        objectName: "synchronizeLoader"
        anchors.fill: moduleLoader
        active: mainWindow.synchronizing
        source: "qrc:/Gui/Pages/SynchronizePage.qml"
    }

    MenuBar {
        id: menuBar
        objectName: "menuBar"
        anchors { left: parent.left; right: parent.right; bottom: parent.bottom }
        visible: !mainWindow.synchronizing
        loginController: mainWindow.loginController
        networkService: mainWindow.networkService
        moduleName: moduleLoader.moduleName
        onShowDialog: dialogLoader.showDialog(name)
    }

    DialogSwitch {
        id: dialogSwitch
        mainViewController: MainViewController
        loginViewController: mainWindow.loginController
        copyViewController: mainWindow.copyController
        updateViewController: mainWindow.updateController
        updateHistoryViewController: mainWindow.updateHistoryController
        contactViewController: typeof ContactViewController !== "undefined" ? ContactViewController : null
        programViewController: typeof ProgramViewController !== "undefined" ? ProgramViewController : null
        menubarViewController: typeof MenubarViewController !== "undefined" ? MenubarViewController : null
        allUserSets: typeof AllUserSets !== "undefined" ? AllUserSets : null
        chronoViewController: mainWindow.chronoController
        synchronizeService: mainWindow.synchronizeService
        sharedObjects: SharedObjects
        page: moduleLoader.item
        showDialog: dialogLoader.showDialog
        pageLogin: MainViewControllerEnums.PAGE_LOGIN
        pageContact: MainViewControllerEnums.PAGE_CONTACT
        pageCopy: MainViewControllerEnums.PAGE_COPY
        closeApp: MainViewControllerEnums.CLOSE_APP
        actionSynchronize: ActionEnum.Synchronize
        keepMainWindow: function() { mainWindow.closeWindow = false }
        closeMainWindow: function() {
            mainWindow.closeWindow = true
            mainWindow.close()
        }
    }

    // A focus scope like every loader: a dialog's field with focus: true gets the keys only
    // while the loader holds the window's focus, so the loader takes it for each dialog and
    // hands it back to where it was when the last dialog has closed.
    Loader {
        id: dialogLoader
        objectName: "dialogLoader"
        anchors.fill: parent
        property string dialog: ""
        property var loadParameters
        // What had the keys before the first of a row of dialogs opened.
        property var focusBefore: null

        function holdsFocus() {
            for (var at = mainWindow.activeFocusItem; at; at = at.parent) {
                if (at === dialogLoader)
                    return true
            }
            return false
        }

        function showDialog(name, parameters) {
            console.log("Load Dialog: " + name)
            console.log("Parameters: " + parameters)
            if (!holdsFocus())
                focusBefore = mainWindow.activeFocusItem
            dialog = name
            loadParameters = parameters
            source = ""
            source = "Dialogs/" + name + ".qml"
            if (name === "HtmlDialog" && mainWindow.loginController)
                mainWindow.loginController.isLoginDialogActive = true
        }

        function closeDialog(accepted, dialogResult) {
            console.log("Close URL: " + dialog)
            console.log("Accepted: " + accepted)
            console.log("Dialog Result: " + dialogResult)
            Qt.inputMethod.hide()
            source = ""
            if (dialog === "HtmlDialog" && mainWindow.loginController)
                mainWindow.loginController.isLoginDialogActive = false
            if (accepted === true)
                dialogSwitch.accepted(dialog, loadParameters, dialogResult)
            else
                dialogSwitch.rejected(dialog, loadParameters, dialogResult)
            // The switch may have shown the next dialog, which keeps the keys.
            if (!item) {
                var before = focusBefore
                focusBefore = null
                focus = false
                if (before && before.visible)
                    before.forceActiveFocus()
            }
        }

        function parameter(index) {
            return Array.isArray(loadParameters) ? loadParameters[index] : undefined
        }

        onLoaded: {
            CopyDialogParameters.apply(dialog, item, loadParameters)
            switch (dialog) {
            case "HtmlDialog":
                if (Array.isArray(loadParameters) && loadParameters.length >= 2)
                    item.startURL = parameter(1)
                item.pageType = parameter(0)
                break
            case "InformationDialog":
                item.header = parameter(0)
                item.message = parameter(1)
                break
            case "ExternalLinkDialog":
                item.navigateToUrl = loadParameters
                break
            case "LoginErrorDialog":
                item.cause = loadParameters
                break
            case "MigrationDialog":
            case "MigrationProgressDialog":
                item.closeWhenBackgroundClicked = false
                break
            case "MigrationSelectUserDialog":
                item.closeWhenBackgroundClicked = false
                item.userNames.clear()
                if (mainWindow.loginController) {
                    var names = mainWindow.loginController.getUsersDirEntryList()
                    for (var i = 0; i < names.length; ++i)
                        item.userNames.append({ "userName": names[i] })
                }
                item.isRetry = loadParameters === true
                break
            case "Quilo3DownloadDialog":
                item.message = parameter(0)
                break
            case "ChronoDownloadDialog":
                item.closeWhenBackgroundClicked = false
                break
            case "SyncErrorDialog":
                item.cause = parameter(0)
                item.category = parameter(1)
                item.lastFile = parameter(2)
                item.limit = parameter(3) || 0
                break
            case "BubbleDialogOutbox":
                item.realX = parameter(0)
                item.realY = parameter(1)
                break
            case "ReloginPromptDialog":
                if (Array.isArray(loadParameters) && loadParameters.length >= 1)
                    item.navigateToAfterLogin = parameter(0)
                break
            case "FileDownloadDialog":
                item.closeWhenBackgroundClicked = false
                break
            case "FileUploadDialog":
                if (typeof loadParameters === "number")
                    item.fileType = loadParameters
                break
            }
            forceActiveFocus()
        }
    }
}
