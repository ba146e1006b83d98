import QtQuick 2.15
import QtQuick.Controls 2.15
import ExportStatusEnum 1.0
import "../CustomComponents"

// The state of an export: busy until the controller reports; a cancelled folder choice
// closes the dialog.
DialogBase {
    id: dialog
    closeWhenBackgroundClicked: done
    property bool done: false
    property string result: ""
    property var controller: typeof CopyViewController !== "undefined" ? CopyViewController : null

    Connections {
        target: dialog.controller
        function onExportFinished(status) {
            if (status === ExportStatusEnum.Canceled) {
                dialogLoader.closeDialog(false)
                return
            }
            dialog.done = true
            dialog.result = status === ExportStatusEnum.Successful ? qsTr("Export erfolgreich") : qsTr("Export ist fehlgeschlagen")
        }
    }

    DialogBox {
        objectName: "exportStatusBox"
        title: (dialog.done ? dialog.result : qsTr("Exportiere")) + TranslationService.updateString
        contentHeight: dialog.done ? 0 : 50
        rightText: dialog.done ? qsTr("OK") + TranslationService.updateString : ""
        onRightClicked: dialogLoader.closeDialog(true)
        BusyIndicator { anchors.centerIn: parent; running: !dialog.done; visible: running }
    }
}
