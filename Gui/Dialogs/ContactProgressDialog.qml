import QtQuick 2.15
import Style 1.0
import "../CustomComponents"

// Waits for the generator's user set and chronicle; closes as accepted once none of the
// three files is awaited any more, which opens the mail form. The generator's texts are
// plain text.
DialogBase {
    id: dialog
    property var contact: typeof ContactViewController !== "undefined" ? ContactViewController : null
    property var network: typeof NetworkService !== "undefined" ? NetworkService : null
    property int checkInterval: 300

    function received(flag) { return contact !== null && contact[flag] === false }

    Timer {
        objectName: "progressTimer"
        interval: dialog.checkInterval
        repeat: true
        running: true
        onTriggered: {
            if (dialog.received("userSetAwaited") && dialog.received("chronoFlexAwaited")
                    && dialog.received("chronoFixAwaited"))
                dialogLoader.closeDialog(true)
        }
    }

    DialogBox {
        objectName: "contactProgressBox"
        title: qsTr("Warten auf Gerätedaten") + TranslationService.updateString
        leftText: qsTr("Abbrechen") + TranslationService.updateString
        contentHeight: lines.implicitHeight
        onLeftClicked: dialogLoader.closeDialog(false)

        Column {
            id: lines
            width: parent.width
            spacing: 6
            StandardText {
                objectName: "deviceLine"
                font.pixelSize: Style.textStyle.sizeSmall
                textFormat: Text.PlainText
                text: qsTr("Gerät: ") + TranslationService.updateString
                      + (dialog.network ? dialog.network.quilo3SerialNumber : "-")
            }
            StandardText {
                objectName: "serialLine"
                font.pixelSize: Style.textStyle.sizeSmall
                textFormat: Text.PlainText
                text: qsTr("S/N: ") + TranslationService.updateString
                      + (dialog.network ? dialog.network.quilo3SerialNumber : "-")
            }
            StandardText {
                objectName: "nameLine"
                font.pixelSize: Style.textStyle.sizeSmall
                textFormat: Text.PlainText
                text: qsTr("ID: ") + TranslationService.updateString
                      + (dialog.network ? dialog.network.quilo3Name : "-")
            }
            AnimatedImage {
                width: 24
                height: 24
                source: "qrc:/Resources/Images/spinner2.gif"
            }
            Repeater {
                model: [
                    { label: QT_TR_NOOP("Anwenderset empfangen"), flag: "userSetAwaited", name: "userSetMark" },
                    { label: QT_TR_NOOP("Chrono Flex empfangen"), flag: "chronoFlexAwaited", name: "chronoFlexMark" },
                    { label: QT_TR_NOOP("Chrono Fix empfangen"), flag: "chronoFixAwaited", name: "chronoFixMark" }
                ]
                Row {
                    spacing: 6
                    Image {
                        objectName: modelData.name
                        width: 16
                        height: 16
                        source: dialog.received(modelData.flag)
                                ? "qrc:/Resources/Images/contact/checkMark.png"
                                : "qrc:/Resources/Images/contact/pending.png"
                    }
                    StandardText {
                        objectName: "receivedLabel"
                        font.pixelSize: Style.textStyle.sizeSmall
                        text: qsTr(modelData.label) + TranslationService.updateString
                    }
                }
            }
        }
    }
}
