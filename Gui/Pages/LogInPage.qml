import QtQuick 2.15
import Style 1.0
import "../CustomComponents"

// The login page: one button that signs in through the identity provider, or logs the last
// user in offline when the server cannot be reached.
Rectangle {
    id: page
    objectName: "logInPage"
    color: Style.pageStyle.pageBackgroundColor
    readonly property var login: mainWindow.loginController
    readonly property string supportAddress: "support@ostrel.example"
    property bool busy: false
    // A page that its loader has already replaced reacts to nothing.
    readonly property bool shown: parent !== null && parent.item === page

    function serverConnected() {
        if (mainWindow.networkService)
            return mainWindow.networkService.isKelvroServerConnected === true
        return typeof CommunicationController !== "undefined"
            && CommunicationController.isKelvroServerConnected === true
    }

    function signIn() {
        if (!login || !shown)
            return
        busy = true
        login.loginUser()
    }

    function contact() {
        if (typeof MailService !== "undefined" && MailService.sendEMail)
            MailService.sendEMail(supportAddress, "", "")
        else
            Qt.openUrlExternally("mailto:" + supportAddress)
    }

    Component.onCompleted: {
        if (!login)
            return
        login.checkKelvroServer()
        // After the page has been built: signing in opens a dialog at once.
        if (serverConnected())
            Qt.callLater(signIn)
    }

    Connections {
        target: page.login
        enabled: page.shown
        ignoreUnknownSignals: true
        function onUserLoginReply(isAuthenticated, cause) {
            page.busy = false
            if (!isAuthenticated)
                dialogLoader.showDialog("LoginErrorDialog", cause)
        }
        function onUpdateInfoReceived() { dialogLoader.showDialog("NewLoginProcedureDialog") }
        function onShowAuthenticationPage(url) { dialogLoader.showDialog("HtmlDialog", ["Login", String(url)]) }
        function onAuthenticationCanceled() { page.busy = false }
        function onShowMigrationDialog(isRetry) {
            if (isRetry)
                dialogLoader.showDialog("MigrationSelectUserDialog", true)
            else
                dialogLoader.showDialog("MigrationDialog")
        }
        function onUserDataMigrationFinished(wasSkipped) {
            if (!wasSkipped)
                dialogLoader.closeDialog(true)
        }
    }

    Column {
        anchors.centerIn: parent
        width: Style.login.fieldWidth + 200
        spacing: Style.login.spacing

        StandardText {
            objectName: "loginHeadline"
            anchors.horizontalCenter: parent.horizontalCenter
            font.pixelSize: 40
            textBold: true
            color: Style.pageStyle.mainBlue
            text: qsTr("Ostrel") + TranslationService.updateString
        }
        StandardText {
            anchors.horizontalCenter: parent.horizontalCenter
            textFormat: Text.RichText
            font.pixelSize: Style.textStyle.sizeLarge
            text: qsTr("für QUILO") + "<sup>®</sup>" + qsTr("3 und Subsysteme") + TranslationService.updateString
        }
        StandardText {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
            elide: Text.ElideNone
            font.pixelSize: Style.textStyle.sizeMedium
            text: qsTr("Um alle Funktionen der App nutzen zu können, müssen Sie sich anmelden.") + TranslationService.updateString
        }
        Item {
            anchors.horizontalCenter: parent.horizontalCenter
            width: Style.login.buttonWidth + 2 * 40
            height: Style.login.fieldHeight
            Rectangle {
                id: signInButton
                objectName: "signInButton"
                anchors.centerIn: parent
                width: Style.login.buttonWidth
                height: parent.height
                radius: height / 2
                enabled: !page.busy && page.login !== null
                color: enabled ? (area.pressed ? Style.buttonStyle.pressedTextColor : Style.pageStyle.mainBlue)
                               : Style.buttonStyle.disabledTextColor
                StandardText {
                    anchors.centerIn: parent
                    textBold: true
                    color: Style.textStyle.inverseTextColor
                    text: "Sign in/up"
                }
                MouseArea {
                    id: area
                    anchors.fill: parent
                    enabled: signInButton.enabled
                    onClicked: page.signIn()
                }
            }
            AnimatedImage {
                objectName: "signInSpinner"
                anchors { left: signInButton.right; leftMargin: 8; verticalCenter: parent.verticalCenter }
                width: 32
                height: 32
                source: "qrc:/Resources/Images/spinner2.gif"
                visible: page.busy
                playing: visible
            }
        }
        Row {
            anchors.horizontalCenter: parent.horizontalCenter
            spacing: 10
            StandardText {
                font.pixelSize: Style.textStyle.sizeSmall
                color: Style.textStyle.lightTextColor
                text: qsTr("Bei Fragen wenden Sie sich bitte an: ") + page.supportAddress + TranslationService.updateString
            }
            InteractiveText {
                objectName: "contactButton"
                font.pixelSize: Style.textStyle.sizeSmall
                text: qsTr("Kontakt") + TranslationService.updateString
                onClicked: page.contact()
            }
        }
    }
}
