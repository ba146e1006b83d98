import QtQuick 2.15
import Style 1.0
import MainViewControllerEnums 1.0

// The bar at the bottom of the window: connection states, the module menu, the user and
// language menus and the information menu. Two quick clicks on the information icon arm
// the hidden log viewer for a moment.
Rectangle {
    id: root
    property var loginController: null
    property var networkService: null
    property string moduleName: "-"
    property int infoClickCount: 0
    readonly property bool logViewerArmed: infoClickCount === 2
    readonly property bool onLoginPage: MainViewController.currentPage === MainViewControllerEnums.PAGE_LOGIN
    readonly property string imageFolder: "qrc:/Resources/Images/40x40_interface-elemente/"
    readonly property int allowedModuleCount: loginController
        ? Number(loginController.isAllowedModuleCopy === true) + Number(loginController.isAllowedModuleUpdate === true)
          + Number(loginController.isAllowedModuleContact === true)
        : 3
    signal showDialog(string name)

    height: Style.pageStyle.footerHeight
    color: Style.pageStyle.mainBlue

    Timer {
        id: infoTimer
        objectName: "infoClickTimer"
        interval: 800
        running: root.infoClickCount !== 0
        onTriggered: root.infoClickCount = 0
    }

    Row {
        anchors { left: parent.left; leftMargin: 10; verticalCenter: parent.verticalCenter }
        spacing: 6
        visible: !root.onLoginPage
        Image {
            objectName: "serverStatusIcon"
            width: 40
            height: 40
            source: root.imageFolder + (root.loginController && root.loginController.isKelvroM2MConnected
                                        ? "kelvro_connected.png" : "kelvro_disconnected.png")
            MouseArea { anchors.fill: parent; onClicked: root.showDialog("BubbleDialogKelvroServerConnection") }
        }
        Image {
            objectName: "generatorStatusIcon"
            width: 40
            height: 40
            source: root.imageFolder + (root.networkService && root.networkService.isQuilo3Connected
                                        ? "quilo3_connected.png" : "quilo3_disconnected.png")
            MouseArea { anchors.fill: parent; onClicked: root.showDialog("BubbleDialogQuilo3Connection") }
        }
    }

    Item {
        objectName: "moduleMenuButton"
        anchors.centerIn: parent
        width: moduleRow.width
        height: parent.height
        visible: !root.onLoginPage
        enabled: root.allowedModuleCount > 1
        opacity: enabled ? 1.0 : 0.6
        Row {
            id: moduleRow
            anchors.verticalCenter: parent.verticalCenter
            spacing: 8
            Image { width: 40; height: 40; source: root.imageFolder + "menu.png" }
            StandardText {
                anchors.verticalCenter: parent.verticalCenter
                color: Style.textStyle.inverseTextColor
                textBold: true
                text: root.moduleName
            }
        }
        MouseArea {
            anchors.fill: parent
            enabled: parent.enabled
            onClicked: root.showDialog("ModuleDialog")
        }
    }

    Row {
        anchors { right: parent.right; rightMargin: 10; verticalCenter: parent.verticalCenter }
        spacing: 8
        StandardText {
            anchors.verticalCenter: parent.verticalCenter
            visible: !root.onLoginPage
            color: Style.textStyle.inverseTextColor
            font.pixelSize: Style.textStyle.sizeMedium
            text: root.loginController ? root.loginController.loginLastName : ""
        }
        Image {
            objectName: "userIcon"
            width: 40
            height: 40
            visible: !root.onLoginPage
            source: root.imageFolder + "user.png"
            MouseArea {
                anchors.fill: parent
                onClicked: root.showDialog(root.logViewerArmed ? "LogDialog" : "UserDialog")
            }
        }
        Image {
            objectName: "languageIcon"
            width: 40
            height: 40
            visible: root.onLoginPage
            source: root.imageFolder + "language.png"
            MouseArea {
                anchors.fill: parent
                onClicked: root.showDialog(root.logViewerArmed ? "LogDialog" : "LanguageDialog")
            }
        }
        Image {
            objectName: "infoIcon"
            width: 40
            height: 40
            source: root.imageFolder + "info.png"
            MouseArea {
                anchors.fill: parent
                onClicked: {
                    root.infoClickCount += 1
                    infoTimer.restart()
                    root.showDialog("InfoDialog")
                }
            }
        }
    }
}
