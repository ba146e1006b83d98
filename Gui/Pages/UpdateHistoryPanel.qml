import QtQuick 2.15
import Style 1.0
import "../CustomComponents"

// The update history over the update page: one row per entry of the history list, sortable
// by four of its columns; a row's update status opens the dialog that corrects it.
Rectangle {
    id: root
    color: Style.pageStyle.pageBackgroundColor
    property var historyController: null
    property alias model: rows.model
    signal back()

    // Column widths as parts of the row.
    readonly property var columns: [0.2, 0.25, 0.25, 0.15, 0.15]

    MouseArea { anchors.fill: parent }

    PageHeader {
        id: header
        anchors { left: parent.left; right: parent.right; top: parent.top }
        leftPart: [
            InteractiveText {
                objectName: "historyBackButton"
                anchors { left: parent.left; leftMargin: 20; verticalCenter: parent.verticalCenter }
                text: qsTr("Zurück") + TranslationService.updateString
                onClicked: root.back()
            }
        ]
        rightPart: [
            StandardText {
                anchors { left: parent.left; verticalCenter: parent.verticalCenter }
                textBold: true
                text: qsTr("Historie") + TranslationService.updateString
            }
        ]
    }

    Row {
        id: titles
        anchors { left: parent.left; right: parent.right; top: header.bottom; leftMargin: 20 }
        height: Style.listItem.height
        Repeater {
            model: [
                { text: QT_TR_NOOP("Datum"), sort: "sortByDatum" },
                { text: QT_TR_NOOP("Gerät"), sort: "sortByDevice" },
                { text: QT_TR_NOOP("Version"), sort: "sortByVersion" },
                { text: QT_TR_NOOP("Transfer"), sort: "sortByTransfer" },
                { text: QT_TR_NOOP("Update"), sort: "" }
            ]
            InteractiveText {
                objectName: "historyTitle" + index
                width: (titles.width - 20) * root.columns[index]
                height: titles.height
                enabled: modelData.sort !== ""
                color: Style.textStyle.textColor
                font.pixelSize: Style.textStyle.sizeMedium
                text: qsTr(modelData.text) + TranslationService.updateString
                onClicked: {
                    if (root.historyController)
                        root.historyController[modelData.sort]()
                }
            }
        }
    }

    StandardList {
        id: rows
        objectName: "historyRows"
        anchors { left: parent.left; right: parent.right; top: titles.bottom; bottom: parent.bottom }
        delegate: Item {
            width: rows.width
            height: Style.listItem.height
            Row {
                anchors { fill: parent; leftMargin: 20 }
                StandardText {
                    width: (rows.width - 20) * root.columns[0]
                    height: parent.height
                    font.pixelSize: Style.textStyle.sizeMedium
                    text: updateHistoryDateRole
                }
                StandardText {
                    width: (rows.width - 20) * root.columns[1]
                    height: parent.height
                    font.pixelSize: Style.textStyle.sizeMedium
                    text: updateHistoryTypRole + " - " + updateHistorySerialNumberRole
                }
                StandardText {
                    width: (rows.width - 20) * root.columns[2]
                    height: parent.height
                    font.pixelSize: Style.textStyle.sizeMedium
                    text: updateHistoryOldVersionRole + " \u2794 " + updateHistoryNewVersionRole
                }
                StandardText {
                    width: (rows.width - 20) * root.columns[3]
                    height: parent.height
                    font.pixelSize: Style.textStyle.sizeMedium
                    text: (updateHistoryTransferStatusRole ? qsTr("Erfolgreich") : qsTr("Abgebrochen"))
                          + TranslationService.updateString
                }
                Item {
                    width: (rows.width - 20) * root.columns[4]
                    height: parent.height
                    Image {
                        objectName: "historyStatus"
                        anchors { left: parent.left; verticalCenter: parent.verticalCenter }
                        width: 24
                        height: 24
                        source: updateHistoryUpdateStatusRole ? "qrc:/Resources/Images/UpdateModul/update_yes.png"
                                                              : "qrc:/Resources/Images/UpdateModul/update_no.png"
                        MouseArea {
                            anchors.fill: parent
                            onClicked: dialogLoader.showDialog("UpdateHistoryDialog", updateHistoryIdRole)
                        }
                    }
                }
            }
            HorizontalLine {
                anchors { left: parent.left; right: parent.right; bottom: parent.bottom }
                color: Style.listItem.separatorColor
            }
        }
    }
}
