import QtQuick 2.15
import Style 1.0
import "../../CustomComponents"

// The user-set list of the current view, with its section headers.
StandardList {
    id: list
    property bool multiSelection: false
    signal rowClicked(string userSetId)
    // A section header: it folds or unfolds its section.
    signal headerClicked(string headerId)
    clip: true
    model: AllUserSetsFilter
    currentIndex: AllUserSets.selectedIndex
    delegate: Item {
        objectName: "userSetRow"
        readonly property string userSetId: model.userSetIdRole
        width: list.width - 14
        height: model.isVisibleRole ? Style.listItem.height : 0
        visible: model.isVisibleRole
        Rectangle {
            anchors.fill: parent
            color: model.isHeaderRole ? Style.pageStyle.backgroundColor
                   : (model.isSelectedRole || model.userSetMarkedRole) ? Style.listItem.selectedColor : "transparent"
        }
        Image {
            id: icon
            objectName: "userSetRowIcon"
            anchors { left: parent.left; leftMargin: 6; verticalCenter: parent.verticalCenter }
            width: model.iconSourceRole ? 20 : 0
            height: 20
            source: model.iconSourceRole ? model.iconSourceRole : ""
        }
        StandardText {
            objectName: "userSetRowName"
            anchors { left: icon.right; leftMargin: 6; right: parent.right; verticalCenter: parent.verticalCenter }
            elide: Text.ElideRight
            textBold: model.isHeaderRole
            font.pixelSize: model.isHeaderRole ? Style.textStyle.sizeSmall : Style.textStyle.sizeMedium
            color: model.isHeaderRole ? Style.textStyle.lightTextColor : Style.textStyle.textColor
            text: model.userSetNameRole
        }
        HorizontalLine {
            anchors { left: parent.left; right: parent.right; bottom: parent.bottom }
            color: Style.listItem.separatorColor
        }
        MouseArea {
            anchors.fill: parent
            onClicked: {
                if (model.isHeaderRole)
                    list.headerClicked(model.userSetIdRole)
                else
                    list.rowClicked(model.userSetIdRole)
            }
        }
    }
}
