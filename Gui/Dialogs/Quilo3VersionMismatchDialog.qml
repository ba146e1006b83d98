import QtQuick 2.15
import "../CustomComponents"

// The generator's software is older than the set expects; the user may still send it.
DialogBase {
    id: dialog
    property string userSetId: ""

    DialogBox {
        objectName: "versionMismatchBox"
        width: 440
        title: qsTr("Ostrel Version %1 (optimiert für QUILO 3 V %2)").arg(VersionInfo.productVersion).arg(VersionInfo.optForQUILO3Version)
               + TranslationService.updateString
        message: qsTr("Zielgerät QUILO 3 V %1").arg(NetworkService.quilo3Version) + TranslationService.updateString + "\n\n"
                 + qsTr("Das Anwenderset wurde mit einer Version erstellt, die für eine neuere Gerätesoftware optimiert ist. Bitte aktualisieren Sie zuerst das Gerät.")
                 + TranslationService.updateString
        leftText: qsTr("Abbrechen") + TranslationService.updateString
        rightText: qsTr("Hochladen") + TranslationService.updateString
        onLeftClicked: dialogLoader.closeDialog(false)
        onRightClicked: {
            CopyViewController.quilo3UploadUserSet(dialog.userSetId)
            dialogLoader.closeDialog(true)
        }
    }
}
