import QtQuick 2.15
import Style 1.0
import MainViewControllerEnums 1.0
import "../CustomComponents"
import "../Shared/SignInScript.js" as SignInScript

// Help, legal pages and the identity provider's sign-in page in a web view.
DialogBase {
    id: dialog
    property string pageType: ""
    property string startURL: ""
    readonly property bool isLogin: pageType === "Login"
    readonly property var login: mainWindow.loginController
    readonly property alias view: viewLoader.item
    closeWhenBackgroundClicked: !isLogin

    readonly property string title: {
        var titles = { "Help": qsTr("Hilfe"), "Imprint": qsTr("Impressum"),
                       "GTC": qsTr("Nutzungsbedingungen"), "Privacy": qsTr("Datenschutzerklärung"),
                       "Login": "Sign in/up" }
        return (titles[pageType] || "") + TranslationService.updateString
    }

    function helpModule() {
        switch (MainViewController.currentPage) {
        case MainViewControllerEnums.PAGE_CHRONO: return "Chrono"
        case MainViewControllerEnums.PAGE_CONTACT: return "Contact"
        case MainViewControllerEnums.PAGE_COPY: return "Copy"
        case MainViewControllerEnums.PAGE_UPDATE: return "Update"
        }
        return ""
    }

    function pageUrl() {
        var language = TranslationService.languageName()
        switch (pageType) {
        case "Help":
            var module = helpModule()
            return module === "" ? "about:blank" : HtmlService.getUrlForHelp(Qt.platform.os, language, module)
        case "Imprint": return HtmlService.getUrlForImprint(language)
        case "GTC": return HtmlService.getUrlForGTC(language)
        case "Privacy": return HtmlService.getUrlForPrivacy(language)
        case "Login": return startURL
        }
        return "about:blank"
    }

    function start() {
        if (!view)
            return
        // pageType itself: isLogin may not have followed a new page type yet.
        if (pageType === "Login" && login) {
            login.deleteCookies(view.profile)
            // The provider's redirect is taken before the page would load it.
            view.redirectChecker = login
        }
        view.url = pageUrl()
    }

    function finishSignIn(address) {
        dialogLoader.closeDialog(false)
        login.redirectAccessCode(address)
    }

    onPageTypeChanged: start()

    Rectangle {
        id: panel
        objectName: "htmlPanel"
        anchors.centerIn: parent
        width: dialog.isLogin ? Style.dialog.loginDialogWidth : dialog.width * 5 / 6
        height: dialog.isLogin ? Style.dialog.loginDialogHeight + header.height : dialog.height * 4 / 5
        radius: Style.dialog.radius
        color: "white"
        clip: true
        MouseArea { anchors.fill: parent }

        Rectangle {
            id: header
            anchors { left: parent.left; right: parent.right; top: parent.top }
            height: Style.pageStyle.headerHeight
            radius: Style.dialog.radius
            color: Style.dialog.backgroundColor
            Rectangle { anchors { left: parent.left; right: parent.right; bottom: parent.bottom }
                        height: parent.radius; color: parent.color }

            StandardText {
                objectName: "htmlTitle"
                anchors { left: parent.left; leftMargin: Style.dialog.headerIconMargin; verticalCenter: parent.verticalCenter }
                textBold: true
                text: dialog.title
            }
            AnimatedImage {
                anchors.centerIn: parent
                width: 32
                height: 32
                source: "qrc:/Resources/Images/spinner2.gif"
                visible: dialog.view !== null && dialog.view.loading
                playing: visible
            }
            InteractiveText {
                objectName: "closeButton"
                anchors { right: parent.right; rightMargin: Style.dialog.headerIconMargin; verticalCenter: parent.verticalCenter }
                text: qsTr("Schließen") + TranslationService.updateString
                onClicked: dialogLoader.closeDialog(false, true)
            }
        }

        Loader {
            id: viewLoader
            anchors { left: parent.left; right: parent.right; top: header.bottom; bottom: parent.bottom }
            source: "qrc:/HtmlView.qml"
            onLoaded: dialog.start()
        }
    }

    Connections {
        target: dialog.view
        ignoreUnknownSignals: true
        function onRedirectCaught(url) {
            if (dialog.isLogin && dialog.login)
                dialog.finishSignIn(url)
        }
        function onLoadingChanged(loadRequest) {
            if (dialog.isLogin && dialog.login) {
                var address = String(dialog.view.url)
                // Only the configured redirect address itself, never one that merely starts
                // like it.
                if (dialog.login.isRedirectUrl(address)) {
                    dialog.finishSignIn(address)
                    return
                }
            }
            if (loadRequest.errorString && loadRequest.errorString !== "")
                console.log("HtmlDialog: load error " + loadRequest.errorString)
            // The user's address goes only to the identity provider's own pages, not to
            // wherever a link or a redirect has led the view.
            if (dialog.isLogin && !dialog.view.loading && HtmlService.getDefaultLoginUserName() !== ""
                    && dialog.login.isSignInPage(String(dialog.view.url)))
                dialog.view.runJavaScript(SignInScript.fillUserNameScript(HtmlService.getDefaultLoginUserName()))
        }
    }
}
