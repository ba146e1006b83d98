import QtQuick 2.15
import Style 1.0
import MainViewControllerEnums 1.0
import "../CustomComponents"

// The module menu: a tile per allowed module; the current module's tile only closes it.
DialogBase {
    id: dialog
    readonly property var login: mainWindow.loginController
    readonly property var modules: {
        var all = [{ "key": "Copy", "page": MainViewControllerEnums.PAGE_COPY, "label": qsTr("Kopieren") + TranslationService.updateString, "image": "copy" },
                   { "key": "Update", "page": MainViewControllerEnums.PAGE_UPDATE, "label": qsTr("Update") + TranslationService.updateString, "image": "update" },
                   { "key": "Contact", "page": MainViewControllerEnums.PAGE_CONTACT, "label": qsTr("Kontakt") + TranslationService.updateString, "image": "contact" },
                   { "key": "Chrono", "page": MainViewControllerEnums.PAGE_CHRONO, "label": qsTr("Chronik") + TranslationService.updateString, "image": "chrono" }]
        return all.filter(function(module) {
            return !login || login["isAllowedModule" + module.key] === true
        })
    }

    Rectangle {
        objectName: "modulePanel"
        anchors { horizontalCenter: parent.horizontalCenter; bottom: pointer.top }
        width: 200
        height: dialog.modules.length > 2 ? 170 : 90
        radius: Style.dialog.radius
        color: "white"
        MouseArea { anchors.fill: parent }

        Grid {
            anchors.centerIn: parent
            columns: 2
            spacing: 10
            Repeater {
                model: dialog.modules
                delegate: Item {
                    objectName: "moduleTile" + modelData.key
                    readonly property bool current: MainViewController.currentPage === modelData.page
                    width: 70
                    height: 70
                    Rectangle {
                        anchors.fill: parent
                        radius: 6
                        color: tileArea.pressed ? Style.listItem.selectedColor : "transparent"
                    }
                    Image {
                        anchors { horizontalCenter: parent.horizontalCenter; top: parent.top; topMargin: 4 }
                        width: 40
                        height: 40
                        sourceSize: Qt.size(48, 48)
                        source: "qrc:/Resources/Images/module/" + modelData.image + (parent.current ? "_active.png" : ".png")
                    }
                    StandardText {
                        anchors { horizontalCenter: parent.horizontalCenter; bottom: parent.bottom; bottomMargin: 2 }
                        font.pixelSize: Style.textStyle.sizeSmall
                        textBold: parent.current
                        color: parent.current ? Style.pageStyle.mainBlue : Style.textStyle.textColor
                        text: modelData.label
                    }
                    MouseArea {
                        id: tileArea
                        anchors.fill: parent
                        onClicked: {
                            if (parent.current)
                                dialogLoader.closeDialog(false)
                            else
                                dialogLoader.closeDialog(true, modelData.page)
                        }
                    }
                }
            }
        }
    }
    Triangle {
        id: pointer
        anchors { horizontalCenter: parent.horizontalCenter; bottom: parent.bottom; bottomMargin: Style.pageStyle.footerHeight }
    }
}
