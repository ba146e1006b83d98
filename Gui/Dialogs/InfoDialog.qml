import QtQuick 2.15
import Style 1.0
import MainViewControllerEnums 1.0
import "../CustomComponents"

// The information menu: terms of use, privacy policy, imprint and, off the login page, help.
DialogBase {
    id: dialog
    leaveMenuBarFree: true

    function functionOnClick(id) {
        dialogLoader.showDialog("HtmlDialog", [id])
    }

    function refill() {
        entries.clear()
        entries.append({ "entryId": "GTC", "name": qsTr("Nutzungsbedingungen") })
        entries.append({ "entryId": "Privacy", "name": qsTr("Datenschutzerklärung") })
        entries.append({ "entryId": "Imprint", "name": qsTr("Impressum") })
        if (MainViewController.currentPage !== MainViewControllerEnums.PAGE_LOGIN)
            entries.append({ "entryId": "Help", "name": qsTr("Hilfe") })
    }

    Component.onCompleted: refill()
    Connections {
        target: TranslationService
        ignoreUnknownSignals: true
        function onCurrentLanguageChanged() { dialog.refill() }
    }

    MenuItemList {
        id: menu
        objectName: "infoMenu"
        anchors { right: parent.right; rightMargin: 8; bottom: pointer.top }
        model: ListModel { id: entries }
        handler: dialog
        selectedID: ""
    }
    Triangle {
        id: pointer
        anchors { right: parent.right; rightMargin: 20; bottom: parent.bottom; bottomMargin: Style.pageStyle.footerHeight }
    }
}
