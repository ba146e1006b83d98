import QtQuick 2.15
import "../CustomComponents"
import "../Shared/VersionCompare.js" as Versions

// Sending the shown set to the generator; a generator below the minimum version asks first.
DialogBase {
    id: dialog
    property string userSetId: ""

    DialogBox {
        objectName: "quilo3UploadBox"
        title: qsTr("Auf QUILO 3 hochladen") + TranslationService.updateString
        message: qsTr("Ausgewähltes Anwenderset auf verbundenes QUILO 3 hochladen?") + TranslationService.updateString
                 + "\n\n" + qsTr("S/N: ") + NetworkService.quilo3SerialNumber + "\n" + qsTr("ID: ") + NetworkService.quilo3Name
        leftText: qsTr("Abbrechen") + TranslationService.updateString
        rightText: qsTr("OK") + TranslationService.updateString
        onLeftClicked: dialogLoader.closeDialog(false)
        onRightClicked: {
            if (Versions.atLeast(NetworkService.quilo3Version, VersionInfo.minQUILO3Version)) {
                CopyViewController.quilo3UploadUserSet(dialog.userSetId)
                dialogLoader.closeDialog(true)
            } else {
                dialogLoader.showDialog("Quilo3VersionMismatchDialog", dialog.userSetId)
            }
        }
    }
}
