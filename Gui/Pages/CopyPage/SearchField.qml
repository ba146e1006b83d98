import QtQuick 2.15
import QtQuick.Controls 2.15
import Style 1.0
import FontStyle 1.0
import "../../CustomComponents"

// The search field of the user-set list: the filter follows 500 ms after the last keystroke.
Rectangle {
    id: search
    property alias text: field.text
    property alias delay: timer.interval
    height: Style.searchBar.height
    color: Style.searchBar.backgroundColor
    border.color: Style.searchBar.borderColor
    radius: 4

    function apply() {
        timer.stop()
        AllUserSets.filter = field.text
    }

    Timer {
        id: timer
        objectName: "filterTimer"
        interval: 500
        onTriggered: search.apply()
    }
    Image {
        id: magnifier
        objectName: "magnifier"
        anchors { left: parent.left; leftMargin: 8; verticalCenter: parent.verticalCenter }
        width: 20; height: 20
        source: "qrc:/Resources/Images/CopyModul/lupe.png"
        MouseArea { anchors.fill: parent; onClicked: search.apply() }
    }
    TextField {
        id: field
        objectName: "searchField"
        anchors { left: magnifier.right; right: clear.left; verticalCenter: parent.verticalCenter; margins: 4 }
        background: Item {}
        font.family: FontStyle.fontNetto
        font.pixelSize: Style.textStyle.sizeMedium
        onTextEdited: timer.restart()
    }
    InteractiveText {
        id: clear
        objectName: "searchCancel"
        anchors { right: parent.right; rightMargin: 8; verticalCenter: parent.verticalCenter }
        font.pixelSize: Style.textStyle.sizeSmall
        visible: field.text !== ""
        text: qsTr("Abbrechen") + TranslationService.updateString
        onClicked: {
            field.text = ""
            search.apply()
        }
    }
}
