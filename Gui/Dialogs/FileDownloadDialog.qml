import QtQuick 2.15
import Style 1.0
import "../CustomComponents"

// The progress of the container download from the server; "Abbrechen" cancels it.
DialogBase {
    id: dialog
    closeWhenBackgroundClicked: false
    readonly property var update: typeof UpdateViewController !== "undefined" ? UpdateViewController : null

    DialogBox {
        objectName: "fileDownloadBox"
        title: qsTr("Herunterladen") + TranslationService.updateString
        message: qsTr("Die Update-Datei wird gerade vom Kelvro Server heruntergeladen.") + TranslationService.updateString
        contentHeight: 30
        rightText: qsTr("Abbrechen") + TranslationService.updateString
        onRightClicked: {
            if (dialog.update)
                dialog.update.fileDownloadDoCancel()
            dialogLoader.closeDialog(false)
        }

        SmoothProgressBar {
            objectName: "downloadProgress"
            anchors { left: parent.left; right: parent.right; verticalCenter: parent.verticalCenter }
            value: dialog.update ? dialog.update.fileDownloadProgress : 0
        }
    }
}
