import QtQuick 2.15
import Style 1.0
import "../CustomComponents"

// The account whose data the new user takes over.
DialogBase {
    id: dialog
    property bool isRetry: false
    property string chosen: ""
    property alias userNames: names

    ListModel { id: names }

    DialogBox {
        objectName: "migrationSelectBox"
        title: qsTr("Wählen Sie einen Account:") + TranslationService.updateString
        message: dialog.isRetry ? qsTr("Migration von Nutzerdaten fehlgeschlagen.") + TranslationService.updateString : ""
        contentHeight: 200
        leftText: qsTr("Abbrechen") + TranslationService.updateString
        rightText: qsTr("Ok") + TranslationService.updateString
        rightEnabled: dialog.chosen !== ""
        onLeftClicked: dialogLoader.closeDialog(false)
        onRightClicked: dialogLoader.closeDialog(true, dialog.chosen)

        StandardList {
            objectName: "accountList"
            anchors.fill: parent
            clip: true
            model: names
            delegate: Rectangle {
                objectName: "account_" + model.userName
                width: ListView.view.width
                height: Style.listItem.height
                color: model.userName === dialog.chosen ? Style.listItem.selectedColor : "white"
                StandardText {
                    anchors { fill: parent; leftMargin: 10; rightMargin: 10 }
                    font.pixelSize: Style.textStyle.sizeMedium
                    text: model.userName
                }
                MouseArea {
                    anchors.fill: parent
                    onClicked: dialog.chosen = model.userName
                }
            }
        }
    }
}
