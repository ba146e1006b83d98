import QtQuick 2.15
import QtQuick.Controls 2.15
import Style 1.0
import ExportStatusEnum 1.0
import "../CustomComponents"

// Follows an export until its controller reports the outcome: success or failure stay
// shown until OK, a cancelled folder choice closes the dialog at once.
DialogBase {
    id: dialog
    closeWhenBackgroundClicked: false
    // -1 while the export runs, then an ExportStatusEnum value.
    property int status: -1
    // Whichever page started the export reports through its controller.
    property var chronoController: typeof ChronoViewController !== "undefined" ? ChronoViewController : null
    property var copyController: typeof CopyViewController !== "undefined" ? CopyViewController : null

    function finish(result) {
        if (result === ExportStatusEnum.Canceled)
            dialogLoader.closeDialog(false)
        else
            status = result
    }

    Connections {
        target: dialog.chronoController
        ignoreUnknownSignals: true
        function onExportFinished(status) { dialog.finish(status) }
    }
    Connections {
        target: dialog.copyController
        ignoreUnknownSignals: true
        function onExportFinished(status) { dialog.finish(status) }
    }

    DialogBox {
        objectName: "exportStatusBox"
        title: (dialog.status === -1 ? qsTr("Exportiere")
                : dialog.status === ExportStatusEnum.Successful ? qsTr("Export erfolgreich")
                : qsTr("Export ist fehlgeschlagen")) + TranslationService.updateString
        contentHeight: dialog.status === -1 ? 40 : 0
        rightText: qsTr("OK") + TranslationService.updateString
        rightEnabled: dialog.status !== -1
        onRightClicked: dialogLoader.closeDialog(true)

        BusyIndicator {
            objectName: "exportBusy"
            anchors.centerIn: parent
            height: 40
            width: 40
            running: dialog.status === -1
            visible: running
        }
    }
}
