import QtQuick 2.15
import "../CustomComponents"

// A template of that name exists: replace it or choose another name.
DialogBase {
    id: dialog
    property string desiredUserSetName: ""
    property int navigateToPage: -1
    DialogBox {
        objectName: "overwriteUserSetBox"
        title: qsTr("Speichern") + TranslationService.updateString
        message: qsTr("Anwenderset %1 existiert bereits. Möchten Sie es überschreiben?").arg(dialog.desiredUserSetName)
                 + TranslationService.updateString
        leftText: qsTr("Nein") + TranslationService.updateString
        rightText: qsTr("Ja") + TranslationService.updateString
        onLeftClicked: dialogLoader.closeDialog(false)
        onRightClicked: dialogLoader.closeDialog(true)
    }
}
