import QtQuick 2.15
import LoginErrorEnum 1.0
import "../CustomComponents"

// Why a login failed.
DialogBase {
    id: dialog
    property int cause: LoginErrorEnum.Undefined

    function causeText(value) {
        switch (value) {
        case LoginErrorEnum.No_Username_Inserted: return qsTr("Kein Benutzername angegeben.")
        case LoginErrorEnum.No_Password_Inserted: return qsTr("Kein Passwort angegeben.")
        case LoginErrorEnum.No_Server_Connection_Credentials_Incorrect:
            return qsTr("Keine Serververbindung. Benutzername oder Passwort sind inkorrekt oder lokal nicht bekannt.")
        case LoginErrorEnum.No_Server_Connection_Local_Invalid:
            return qsTr("Keine Serververbindung. Ihr Benutzerkonto ist lokal nicht mehr gültig. Bitte melden Sie sich mit einer Serververbindung an.")
        case LoginErrorEnum.Credentials_Incorrect: return qsTr("Benutzername oder Passwort inkorrekt.")
        case LoginErrorEnum.No_Reply_Server: return qsTr("Keine Antwort vom Server.")
        case LoginErrorEnum.No_Role: return qsTr("Ihrem Benutzerkonto ist keine Rolle oder Gruppe zugewiesen.")
        case LoginErrorEnum.Authentication_Error: return qsTr("Bei der Authentifizierung ist ein Fehler aufgetreten")
        }
        return ""
    }

    DialogBox {
        objectName: "loginErrorBox"
        title: qsTr("Anmeldung fehlgeschlagen") + TranslationService.updateString
        message: dialog.causeText(dialog.cause) + TranslationService.updateString
        rightText: qsTr("OK") + TranslationService.updateString
        onRightClicked: dialogLoader.closeDialog(true)
    }
}
