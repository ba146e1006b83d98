import QtQuick 2.15
import Style 1.0

// A list of choices from a StringListModel: optional pictogram, text, and an arrow on the
// selected rows (listIsSelectedRole) or on the row whose id is markedId.
ListView {
    id: list
    property string markedId: ""
    property bool showImages: true
    property bool useSelectedRole: true
    signal chosen(string id, string text, string image, int index, bool selected)

    clip: true
    boundsBehavior: Flickable.StopAtBounds
    delegate: Item {
        width: list.width
        height: Style.listItem.height + 6
        readonly property bool marked: (list.useSelectedRole && model.listIsSelectedRole === true)
                                        || (list.markedId !== "" && model.listIdRole === list.markedId)
        Rectangle {
            anchors.fill: parent
            color: area.pressed || marked ? Style.listItem.selectedColor : "transparent"
        }
        Image {
            id: picture
            anchors { left: parent.left; leftMargin: 8; verticalCenter: parent.verticalCenter }
            width: visible ? 28 : 0
            height: 28
            fillMode: Image.PreserveAspectFit
            visible: list.showImages && model.listImageSourceRole !== ""
            source: visible ? model.listImageSourceRole : ""
        }
        StandardText {
            anchors { left: picture.right; leftMargin: 8; right: arrow.left; verticalCenter: parent.verticalCenter }
            font.pixelSize: Style.textStyle.sizeMedium
            elide: Text.ElideRight
            text: model.listTextRole
        }
        Image {
            id: arrow
            anchors { right: parent.right; rightMargin: 10; verticalCenter: parent.verticalCenter }
            width: 18
            height: 18
            source: "qrc:/Resources/Images/modulArrow.png"
            visible: marked
        }
        HorizontalLine {
            anchors { left: parent.left; right: parent.right; bottom: parent.bottom }
            color: Style.listItem.separatorColor
        }
        MouseArea {
            id: area
            anchors.fill: parent
            onClicked: list.chosen(model.listIdRole, model.listTextRole, model.listImageSourceRole,
                                   index, model.listIsSelectedRole === true)
        }
    }
}
