import QtQuick 2.15
import Style 1.0

// The modules the user may start with; the chosen one becomes the start module.
MenuItemList {
    id: root
    property var loginController: null
    signal chosen()

    selectedID: SettingsService.startModule
    model: ListModel { id: entries }
    handler: root

    function allowed(name) {
        if (!loginController)
            return true
        return loginController["isAllowedModule" + name] === true
    }

    function refill() {
        entries.clear()
        var modules = [["Copy", "CopyPage", qsTr("Kopieren")], ["Update", "UpdatePage", qsTr("Update")],
                       ["Contact", "ContactPage", qsTr("Kontakt")], ["Chrono", "ChronoPage", qsTr("Chronik")]]
        for (var i = 0; i < modules.length; ++i) {
            if (allowed(modules[i][0]))
                entries.append({ "entryId": modules[i][1], "name": modules[i][2] })
        }
    }

    function functionOnClick(id) {
        SettingsService.startModule = id
        chosen()
    }

    Component.onCompleted: refill()
    Connections {
        target: TranslationService
        function onCurrentLanguageChanged() { root.refill() }
    }
    Connections {
        target: root.loginController
        ignoreUnknownSignals: true
        function onLoginUserChanged() { root.refill() }
    }
}
