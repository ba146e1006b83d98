import QtQuick 2.15
import Style 1.0
import "../CustomComponents"

// The outbox bubble over the page's outbox button: how many messages wait and a button that
// sends them while the server is reachable. It closes when the run ends and points to the
// connection help when the run failed.
DialogBase {
    id: dialog
    property real realX: parent ? parent.width / 2 : 0
    property real realY: parent ? parent.height / 2 : 0
    property var outbox: typeof Outbox !== "undefined" ? Outbox : null
    property var mail: typeof MailService !== "undefined" ? MailService : null
    property var network: typeof NetworkService !== "undefined" ? NetworkService : null
    property bool sending: false
    // Re-read on every change of the server connection: the mail service never notifies.
    property bool available: mail !== null && mail.isAvailable === true
    readonly property int count: outbox ? outbox.outboxCount : 0

    Connections {
        target: dialog.network
        function onIsKelvroServerConnectedChanged() {
            dialog.available = dialog.mail !== null && dialog.mail.isAvailable === true
        }
    }
    Connections {
        target: dialog.mail
        function onIsBusyChanged(isOutbox, isError) {
            if (!isOutbox)
                return
            dialog.sending = false
            dialogLoader.closeDialog(true, dialog.count)
            if (isError)
                dialogLoader.showDialog("ServerConnectionDialog")
        }
    }

    Rectangle {
        objectName: "outboxBubble"
        x: Math.max(8, Math.min(dialog.width - width - 8, dialog.realX - width / 2))
        y: Math.max(8, dialog.realY - height - 8)
        width: 300
        height: lines.implicitHeight + 32
        radius: Style.dialog.radius
        color: "white"
        MouseArea { anchors.fill: parent }

        Column {
            id: lines
            anchors { left: parent.left; right: parent.right; top: parent.top; margins: 16 }
            spacing: 12
            StandardText {
                objectName: "outboxCountText"
                width: parent.width
                font.pixelSize: Style.textStyle.sizeMedium
                text: (dialog.count === 1 ? qsTr("Eine Nachricht im Postausgang")
                                          : qsTr("%1 Nachrichten im Postausgang").arg(dialog.count))
                      + TranslationService.updateString
            }
            Row {
                spacing: 8
                InteractiveText {
                    objectName: "outboxSendButton"
                    enabled: dialog.available && !dialog.sending
                    font.pixelSize: Style.textStyle.sizeMedium
                    text: (dialog.available ? qsTr("Senden") : qsTr("Keine Serververbindung"))
                          + TranslationService.updateString
                    onClicked: {
                        dialog.sending = true
                        dialog.mail.sendOutbox()
                    }
                }
                AnimatedImage {
                    objectName: "outboxSpinner"
                    visible: dialog.sending
                    width: 20
                    height: 20
                    source: "qrc:/Resources/Images/spinner2.gif"
                }
            }
        }
    }
}
