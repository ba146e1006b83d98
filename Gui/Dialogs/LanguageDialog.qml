import QtQuick 2.15
import Style 1.0
import "../CustomComponents"

// The language menu of the login page.
DialogBase {
    leaveMenuBarFree: true

    LanguageMenu {
        objectName: "languageMenu"
        anchors { right: parent.right; rightMargin: 56; bottom: pointer.top }
        onChosen: dialogLoader.closeDialog()
    }
    Triangle {
        id: pointer
        anchors { right: parent.right; rightMargin: 68; bottom: parent.bottom; bottomMargin: Style.pageStyle.footerHeight }
    }
}
