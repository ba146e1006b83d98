import QtQuick 2.15
import Style 1.0
import SharedObjects 1.0
import MainViewControllerEnums 1.0
import ActionEnum 1.0
import "../CustomComponents"

// The server bubble over the server status icon: the server session, the last
// synchronisation, the generator downloads not yet on the server and the manual
// synchronisation. The last synchronisation and the pending count are read when the bubble
// opens and again on a language change only.
DialogBase {
    id: dialog
    leaveMenuBarFree: true
    property var menubarController: typeof MenubarViewController !== "undefined" ? MenubarViewController : null
    property var loginController: mainWindow.loginController
    property var networkService: mainWindow.networkService
    property var mainViewController: MainViewController
    readonly property bool sessionUp: loginController !== null && loginController.isKelvroM2MConnected === true

    function pendingText(count) {
        if (count > 1)
            return count + qsTr(" ungesicherte QUILO 3 Downloads", "Menüeintrag KELVRO-Server Informationen")
        if (count === 1)
            return count + qsTr(" ungesicherter QUILO 3 Download", "Menüeintrag KELVRO-Server Informationen")
        return qsTr("Kein ungesicherter QUILO 3 Download", "Menüeintrag KELVRO-Server Informationen")
    }

    function pendingCount() {
        return menubarController ? parseInt(menubarController.getKELVROServerPendingQuilo3Uploads(), 10) : 0
    }

    function lastSynchronization() {
        return menubarController ? menubarController.getKELVROServerLastSynchronization() : ""
    }

    // The copy page's editing view is left first; a changed set is offered for saving, and
    // that question starts the synchronisation once answered.
    function leaveCopyEditing() {
        var page = typeof moduleLoader !== "undefined" ? moduleLoader.item : null
        var copy = mainWindow.copyController !== undefined ? mainWindow.copyController : null
        if (mainViewController.currentPage !== MainViewControllerEnums.PAGE_COPY || !copy || !page || page.editingOpen !== true)
            return true
        if (copy.isUserSetModified(SharedObjects.selectedUserSetId)) {
            dialogLoader.closeDialog(false)
            dialogLoader.showDialog("SaveCopyChangesDialog", [false, MainViewControllerEnums.PAGE_COPY, ActionEnum.Synchronize])
            return false
        }
        copy.exitEditMode(true)
        page.closeEditPage()
        page.closeProgramPage()
        return true
    }

    function synchronizeManually() {
        if (!leaveCopyEditing())
            return
        if (!networkService || networkService.isKelvroServerConnected !== true) {
            dialogLoader.closeDialog(false)
            dialogLoader.showDialog("ServerConnectionDialog")
            return
        }
        if (!sessionUp) {
            dialogLoader.closeDialog(false)
            mainViewController.setRestorePage(true)
            dialogLoader.showDialog("ReloginPromptDialog")
            return
        }
        if (typeof AllUserSets !== "undefined")
            AllUserSets.resetFilter()
        if (mainWindow.copyController) {
            mainWindow.copyController.setServerViewSelected(false)
            mainWindow.copyController.resetLocalIndex()
        }
        if (menubarController)
            menubarController.sync()
        dialogLoader.closeDialog(false)
    }

    Rectangle {
        id: panel
        objectName: "serverBubble"
        anchors { left: parent.left; leftMargin: 8; bottom: pointer.top }
        width: 330
        height: lines.height + 32 + Style.dialog.buttonHeight
        radius: Style.dialog.radius
        color: "white"
        MouseArea { anchors.fill: parent }

        Column {
            id: lines
            anchors { left: parent.left; right: parent.right; top: parent.top; margins: 16 }
            spacing: 8
            StandardText {
                objectName: "connectionLine"
                width: parent.width
                textBold: true
                font.pixelSize: Style.textStyle.sizeMedium
                text: (dialog.sessionUp
                       ? qsTr("Verbunden mit dem Server", "Menüeintrag KELVRO-Server Informationen")
                       : qsTr("Nicht verbunden mit dem Server", "Menüeintrag KELVRO-Server Informationen"))
                      + TranslationService.updateString
            }
            StandardText {
                objectName: "lastSyncLine"
                width: parent.width
                font.pixelSize: Style.textStyle.sizeSmall
                text: qsTr("Letzte Synchronisation", "Menüeintrag KELVRO-Server Informationen")
                      + TranslationService.updateString + ": " + dialog.lastSynchronization()
            }
            StandardText {
                objectName: "pendingLine"
                width: parent.width
                font.pixelSize: Style.textStyle.sizeSmall
                text: dialog.pendingText(dialog.pendingCount()) + TranslationService.updateString
            }
        }
        HorizontalLine {
            anchors { left: parent.left; right: parent.right; bottom: syncButton.top }
            color: Style.listItem.separatorColor
        }
        InteractiveText {
            id: syncButton
            objectName: "syncButton"
            anchors { left: parent.left; right: parent.right; bottom: parent.bottom }
            height: Style.dialog.buttonHeight
            horizontalAlignment: Text.AlignHCenter
            font.pixelSize: Style.buttonStyle.sizeMedium
            text: qsTr("Manuell synchronisieren", "Menüeintrag KELVRO-Server Informationen")
                  + TranslationService.updateString
            onClicked: dialog.synchronizeManually()
        }
    }
    Triangle {
        id: pointer
        anchors { left: parent.left; leftMargin: 20; bottom: parent.bottom; bottomMargin: Style.pageStyle.footerHeight }
    }
}
