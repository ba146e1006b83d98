import QtQuick 2.15
import "../CustomComponents"

// The server's update notice in the user's language. A notice that blocks the login cannot
// be closed; it offers only the way to the new version.
DialogBase {
    id: dialog
    readonly property var login: mainWindow.loginController
    readonly property bool blocked: login !== null && login.isLoginBlocked()
    readonly property int base: TranslationService.languageName() === "Deutsch" ? 0 : 6
    readonly property bool iOS: Qt.platform.os === "ios"
    closeWhenBackgroundClicked: !blocked

    function info(offset) {
        return login ? login.getUpdateInfo(base + offset) : ""
    }

    DialogBox {
        objectName: "updateNoticeBox"
        title: dialog.info(0) + TranslationService.updateString
        message: dialog.info(1) + TranslationService.updateString
        rightText: dialog.blocked ? dialog.info(dialog.iOS ? 2 : 4)
                                  : qsTr("OK") + TranslationService.updateString
        onRightClicked: {
            if (dialog.blocked)
                dialogLoader.showDialog("ExternalLinkDialog", dialog.info(dialog.iOS ? 3 : 5))
            else
                dialogLoader.closeDialog(true)
        }
    }
}
