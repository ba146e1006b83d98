import QtQuick 2.15
import Style 1.0
import "../CustomComponents"

// The progress of the running upload to the generator; "Abbrechen" cancels it.
DialogBase {
    id: dialog
    // The upload's file type: 3 device software, 1 a user set.
    property int fileType: 3
    readonly property var update: typeof UpdateViewController !== "undefined" ? UpdateViewController : null

    DialogBox {
        objectName: "fileUploadBox"
        title: qsTr("Hochladen") + TranslationService.updateString
        message: (dialog.fileType === 1 ? qsTr("Das Anwenderset") : qsTr("Das Update-Paket"))
                 + qsTr(" wird gerade auf das QUILO 3 hochgeladen.") + TranslationService.updateString
        contentHeight: 30
        rightText: qsTr("Abbrechen") + TranslationService.updateString
        onRightClicked: dialogLoader.closeDialog(false)

        SmoothProgressBar {
            objectName: "uploadProgress"
            anchors { left: parent.left; right: parent.right; verticalCenter: parent.verticalCenter }
            value: dialog.update ? dialog.update.fileUploadProgress : 0
        }
    }
}
