import QtQuick 2.15
import MainViewControllerEnums 1.0
import "../CustomComponents"

// Server data need a server login: logs out, keeping the user's name, so that the login
// page signs in again and the current page comes back afterwards.
DialogBase {
    id: dialog
    property var navigateToAfterLogin
    readonly property var login: mainWindow.loginController

    function relogin() {
        MainViewController.setRestorePage(true)
        var copy = mainWindow.copyController
        if (MainViewController.currentPage === MainViewControllerEnums.PAGE_COPY && copy && copy.setRestoreValues)
            copy.setRestoreValues(true)
        var update = typeof UpdateViewController !== "undefined" ? UpdateViewController : null
        if (MainViewController.currentPage === MainViewControllerEnums.PAGE_UPDATE && update) {
            update.setRestoreValue("kelvroServerViewUpdatePage", true)
            update.setRestoreValue("isUpdateSelected", false)
        }
        if (copy)
            copy.userHasLoggedOut()
        dialogLoader.closeDialog(true)
        if (login)
            login.logoutUser(false)
    }

    DialogBox {
        objectName: "reloginBox"
        title: qsTr("Anmeldung erforderlich") + TranslationService.updateString
        message: qsTr("Um Zugriff auf Serverdaten zu erhalten, ist eine Anmeldung erforderlich.") + TranslationService.updateString
        leftText: qsTr("Abbrechen") + TranslationService.updateString
        rightText: qsTr("Login") + TranslationService.updateString
        onLeftClicked: dialogLoader.closeDialog(false)
        onRightClicked: dialog.relogin()
    }
}
