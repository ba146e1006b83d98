import QtQuick 2.15
import Style 1.0
import "../CustomComponents"

// The user menu: who is logged in, the start module, the language and logging out.
DialogBase {
    id: dialog
    leaveMenuBarFree: true
    property string subMenu: ""
    readonly property var login: mainWindow.loginController

    function functionOnClick(id) {
        if (id === "StartModule" || id === "Language")
            subMenu = (subMenu === id) ? "" : id
        else if (id === "Logout")
            dialogLoader.closeDialog(true)
    }

    function refill() {
        entries.clear()
        entries.append({ "entryId": "StartModule", "name": qsTr("Startmodul") })
        entries.append({ "entryId": "Language", "name": qsTr("Sprache") })
        entries.append({ "entryId": "Logout", "name": qsTr("Abmelden") })
    }

    Component.onCompleted: refill()
    Connections {
        target: TranslationService
        function onCurrentLanguageChanged() { dialog.refill() }
    }

    Rectangle {
        id: panel
        objectName: "userMenu"
        anchors { right: parent.right; rightMargin: 56; bottom: pointer.top }
        width: 260
        height: header.height + menu.height
        radius: Style.dialog.radius
        color: "white"
        MouseArea { anchors.fill: parent }

        Column {
            id: header
            anchors { left: parent.left; right: parent.right; top: parent.top; margins: 16 }
            visible: dialog.login !== null
            height: visible ? implicitHeight + 24 : 0
            spacing: 2
            StandardText {
                width: parent.width
                textBold: true
                text: dialog.login ? dialog.login.loginFirstName + " " + dialog.login.loginLastName : ""
            }
            StandardText {
                width: parent.width
                color: Style.textStyle.lightTextColor
                font.pixelSize: Style.textStyle.sizeMedium
                text: dialog.login ? dialog.login.loginCompany : ""
            }
            Item { width: 1; height: 8 }
            HorizontalLine { width: parent.width; color: Style.listItem.separatorColor }
        }
        MenuItemList {
            id: menu
            anchors { left: parent.left; right: parent.right; bottom: parent.bottom }
            width: parent.width
            model: ListModel { id: entries }
            handler: dialog
            selectedID: dialog.subMenu
        }
    }

    StartModuleMenu {
        objectName: "startModuleMenu"
        visible: dialog.subMenu === "StartModule"
        anchors { right: panel.left; rightMargin: 10; bottom: panel.bottom }
        loginController: dialog.login
        onChosen: dialogLoader.closeDialog()
    }
    LanguageMenu {
        objectName: "userLanguageMenu"
        visible: dialog.subMenu === "Language"
        anchors { right: panel.left; rightMargin: 10; bottom: panel.bottom }
        onChosen: dialogLoader.closeDialog()
    }
    Triangle {
        id: pointer
        anchors { right: parent.right; rightMargin: 66; bottom: parent.bottom; bottomMargin: Style.pageStyle.footerHeight }
    }
}
