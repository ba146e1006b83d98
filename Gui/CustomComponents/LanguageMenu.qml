import QtQuick 2.15

// The display languages; a choice switches the language through the settings service.
MenuItemList {
    id: root
    signal chosen()

    selectedID: TranslationService.currentLanguage
    model: ListModel { id: entries }
    handler: root

    function refill() {
        entries.clear()
        entries.append({ "entryId": "Deutsch", "name": qsTr("Deutsch") })
        entries.append({ "entryId": "English", "name": qsTr("Englisch") })
    }

    function functionOnClick(id) {
        SettingsService.setLanguage(id)
        chosen()
    }

    Component.onCompleted: refill()
    Connections {
        target: TranslationService
        function onCurrentLanguageChanged() { root.refill() }
    }
}
