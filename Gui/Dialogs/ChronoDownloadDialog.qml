import QtQuick 2.15
import QtQuick.Controls 2.15
import Style 1.0
import "../CustomComponents"

// Waits for the generator's chronicle: one line per awaited file, closed as accepted once
// neither is awaited any more.
DialogBase {
    id: dialog
    closeWhenBackgroundClicked: false
    property var controller: typeof ChronoViewController !== "undefined" ? ChronoViewController : null
    property var network: typeof NetworkService !== "undefined" ? NetworkService : null
    property int pollInterval: 300

    Timer {
        objectName: "pollTimer"
        interval: dialog.pollInterval
        repeat: true
        running: true
        onTriggered: {
            if (dialog.controller && !dialog.controller.chronoFlexAwaited
                    && !dialog.controller.chronoFixAwaited) {
                stop()
                dialogLoader.closeDialog(true)
            }
        }
    }

    DialogBox {
        objectName: "chronoDownloadBox"
        title: qsTr("Warten auf Gerätedaten") + TranslationService.updateString
        contentHeight: content.height
        rightText: qsTr("Abbrechen") + TranslationService.updateString
        onRightClicked: {
            if (dialog.controller)
                dialog.controller.cancelDataRequest()
            dialogLoader.closeDialog(false)
        }

        Column {
            id: content
            anchors { left: parent.left; right: parent.right }
            spacing: 6
            StandardText {
                font.pixelSize: Style.textStyle.sizeMedium
                text: qsTr("Gerät: ") + TranslationService.updateString
                      + (dialog.network ? dialog.network.quilo3SerialNumber : "")
            }
            StandardText {
                font.pixelSize: Style.textStyle.sizeMedium
                text: qsTr("S/N: ") + TranslationService.updateString
                      + (dialog.network ? dialog.network.quilo3SerialNumber : "")
            }
            StandardText {
                font.pixelSize: Style.textStyle.sizeMedium
                text: qsTr("ID: ") + TranslationService.updateString
                      + (dialog.network ? dialog.network.quilo3Name : "")
            }
            BusyIndicator {
                anchors.horizontalCenter: parent.horizontalCenter
                height: 40
                width: 40
                running: true
            }
            Repeater {
                model: [
                    { text: QT_TR_NOOP("Chrono Flex empfangen"), flex: true },
                    { text: QT_TR_NOOP("Chrono Fix empfangen"), flex: false }
                ]
                Row {
                    spacing: 10
                    readonly property bool awaited: dialog.controller !== null
                        && (modelData.flex ? dialog.controller.chronoFlexAwaited
                                           : dialog.controller.chronoFixAwaited)
                    Image {
                        objectName: modelData.flex ? "flexMark" : "fixMark"
                        width: 24
                        height: 24
                        source: parent.awaited ? "qrc:/Resources/Images/update_no.png"
                                               : "qrc:/Resources/Images/update_yes.png"
                    }
                    StandardText {
                        objectName: "receivedLabel"
                        height: 24
                        font.pixelSize: Style.textStyle.sizeMedium
                        text: qsTr(modelData.text) + TranslationService.updateString
                    }
                }
            }
        }
    }
}
