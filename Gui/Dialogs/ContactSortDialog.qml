import QtQuick 2.15
import Style 1.0
import "../CustomComponents"

// The sort order of the service centres, and the default centre: "Land" and "Stadt" close
// with the sort key; a row of the default list becomes the default.
DialogBase {
    id: dialog
    property var contact: typeof ContactViewController !== "undefined" ? ContactViewController : null
    property bool defaultListShown: false

    Rectangle {
        objectName: "contactSortBox"
        anchors.centerIn: parent
        width: 380
        height: column.implicitHeight + 32
        radius: Style.dialog.radius
        color: Style.dialog.backgroundColor
        MouseArea { anchors.fill: parent }

        Column {
            id: column
            anchors { left: parent.left; right: parent.right; top: parent.top; margins: 16 }
            spacing: 12
            InteractiveText {
                objectName: "sortByCountry"
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                text: qsTr("Land") + TranslationService.updateString
                onClicked: dialogLoader.closeDialog(true, "Country")
            }
            InteractiveText {
                objectName: "sortByCity"
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                text: qsTr("Stadt") + TranslationService.updateString
                onClicked: dialogLoader.closeDialog(true, "City")
            }
            InteractiveText {
                objectName: "defaultCentre"
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                text: qsTr("Standard-Center") + TranslationService.updateString
                onClicked: dialog.defaultListShown = !dialog.defaultListShown
            }
            ServiceCenterDefaultList {
                objectName: "defaultList"
                visible: dialog.defaultListShown
                width: parent.width
                height: visible ? 240 : 0
                model: typeof ServiceCenterListModel !== "undefined" ? ServiceCenterListModel : null
                onRowChosen: {
                    dialog.contact.setDefaultServiceCenter(rowId)
                    dialogLoader.closeDialog(false)
                }
            }
        }
    }
}
