import QtQuick 2.15
import QtQuick.Controls 2.15
import Style 1.0
import SharedObjects 1.0
import com.kelvro.ostrel.phonenumbervalidator 1.0
import "../CustomComponents"

// The contact form: the sender's data, the subject and the description, the three
// attachments the controller fetched from the generator, and the send button, whose text,
// state and colour follow the form's state and the mail service's outcome.
Rectangle {
    id: form
    color: Style.pageStyle.pageBackgroundColor

    property var contact: typeof ContactViewController !== "undefined" ? ContactViewController : null
    property var mail: typeof MailService !== "undefined" ? MailService : null
    property var network: typeof NetworkService !== "undefined" ? NetworkService : null
    property var login: typeof LoginViewController !== "undefined" ? LoginViewController : null

    // outboxIdleIncomplete, outboxIdleCompleteServer, outboxIdleCompleteOutbox,
    // outboxErrorTooBig, outboxError, outboxSentOK, outboxErrorAndSaved, outboxSavedToOutbox
    property string formState: "outboxIdleIncomplete"
    readonly property bool idle: formState === "outboxIdleIncomplete" || formState === "outboxIdleCompleteServer"
                                 || formState === "outboxIdleCompleteOutbox"
    readonly property bool done: formState === "outboxSentOK" || formState === "outboxErrorAndSaved"
                                 || formState === "outboxSavedToOutbox"
    readonly property bool serverAvailable: mail !== null && mail.isAvailable === true

    // Source texts only: they are translated where they are drawn, so that they follow a
    // change of the language like every other text.
    readonly property var statusTexts: ({
        "outboxError": QT_TR_NOOP("Fehler"),
        "outboxSentOK": QT_TR_NOOP("Gesendet"),
        "outboxSavedToOutbox": QT_TR_NOOP("Die Nachricht wurde im Postausgang gespeichert.")
    })
    readonly property var buttonTexts: ({
        "outboxIdleIncomplete": QT_TR_NOOP("Bitte die nötigen Felder ausfüllen"),
        "outboxIdleCompleteServer": QT_TR_NOOP("Senden"),
        "outboxIdleCompleteOutbox": QT_TR_NOOP("In Postausgang speichern"),
        "outboxErrorTooBig": QT_TR_NOOP("E-Mail ist zu groß, bitte kontaktieren sie einen Servicemitarbeiter."),
        "outboxError": QT_TR_NOOP("Erneut versuchen"),
        "outboxSentOK": QT_TR_NOOP("Erfolgreich"),
        "outboxErrorAndSaved": QT_TR_NOOP("Gespeichert im Postausgang"),
        "outboxSavedToOutbox": QT_TR_NOOP("Gespeichert")
    })
    readonly property color stateColor: {
        switch (formState) {
        case "outboxIdleIncomplete": return "grey"
        case "outboxIdleCompleteServer":
        case "outboxIdleCompleteOutbox": return "white"
        case "outboxSentOK":
        case "outboxSavedToOutbox": return "green"
        default: return "red"
        }
    }
    property bool sending: false
    // The mail service's id of the message this form handed over; 0 before. Only its outcome
    // counts: the end of an outbox run, or of another form's message, comes by as well.
    property int operation: 0

    Component.onCompleted: formState = contact && contact.isMailTooBig() ? "outboxErrorTooBig" : "outboxIdleIncomplete"

    function translated(source) {
        return source ? qsTr(source) : ""
    }

    function checkIfModified() {
        return !done && (hospital.text !== "" || senderName.text !== "" || phone.text !== ""
                         || subject.text !== "" || description.text !== "")
    }

    function restore(values) {
        if (!values)
            return
        if (values["Hospital"] !== undefined) hospital.text = values["Hospital"]
        if (values["Name"] !== undefined) senderName.text = values["Name"]
        if (values["Telefon"] !== undefined) phone.text = values["Telefon"]
        if (values["Betreff"] !== undefined) subject.text = values["Betreff"]
        if (values["Problembeschreibung"] !== undefined) description.text = values["Problembeschreibung"]
        checkComplete()
    }

    function checkComplete() {
        if (!idle)
            return
        // A phone number that is still being typed ("+") is not one yet.
        if (hospital.text === "" || senderName.text === "" || !phone.acceptableInput)
            formState = "outboxIdleIncomplete"
        else
            formState = serverAvailable ? "outboxIdleCompleteServer" : "outboxIdleCompleteOutbox"
    }

    // The mail service's outcome of the operation this form started.
    function onOutcome(isOutbox, isError) {
        sending = false
        if (isError && isOutbox) {
            formState = "outboxError"
        } else if (isError) {
            formState = "outboxErrorAndSaved"
            dialogLoader.showDialog("ServerConnectionDialog")
        } else if (isOutbox) {
            formState = "outboxSavedToOutbox"
        } else {
            formState = "outboxSentOK"
        }
    }

    function send() {
        if (formState === "outboxIdleCompleteServer") {
            if (login && !login.isKelvroM2MConnected) {
                MainViewController.setRestorePage(true)
                dialogLoader.showDialog("ReloginPromptDialog")
                return
            }
            sending = true
            operation = contact.sendSupportEmail(hospital.text, senderName.text, phone.text, subject.text, description.text)
        } else if (formState === "outboxIdleCompleteOutbox") {
            sending = true
            operation = contact.writeToOutbox(hospital.text, senderName.text, phone.text, subject.text, description.text)
        }
    }

    function back() {
        if (checkIfModified())
            dialogLoader.showDialog("CancelEditDialog", "ContactMailPage")
        else
            contact.showMailPage = false
    }

    Connections {
        target: form.mail
        function onContactMessageFinished(operation, isOutbox, isError) {
            if (form.sending && operation === form.operation)
                form.onOutcome(isOutbox, isError)
        }
    }
    Connections {
        target: form.network
        function onIsKelvroServerConnectedChanged() { form.checkComplete() }
    }

    MouseArea { anchors.fill: parent }

    component FieldLabel: StandardText {
        font.pixelSize: Style.textStyle.sizeMedium
        width: 230
    }
    component Field: TextField {
        property string restoreKey: ""
        property bool mandatory: false
        width: 420
        selectByMouse: true
        font.pixelSize: Style.textStyle.sizeMedium
        onTextChanged: {
            if (form.contact)
                form.contact.setRestoreValue(restoreKey, text)
            if (mandatory)
                form.checkComplete()
        }
        onAcceptableInputChanged: if (mandatory) form.checkComplete()
    }

    Item {
        id: header
        anchors { left: parent.left; right: parent.right; top: parent.top }
        height: Style.pageStyle.headerHeight
        InteractiveText {
            objectName: "backButton"
            anchors { left: parent.left; leftMargin: 20; verticalCenter: parent.verticalCenter }
            text: qsTr("Zurück") + TranslationService.updateString
            onClicked: form.back()
        }
        StandardText {
            anchors.centerIn: parent
            textBold: true
            text: qsTr("Neue Meldung") + TranslationService.updateString
        }
        HorizontalLine {
            anchors { left: parent.left; right: parent.right; bottom: parent.bottom }
            color: Style.listItem.separatorColor
        }
    }

    Flickable {
        anchors { left: parent.left; right: parent.right; top: header.bottom; bottom: footer.top; margins: 20 }
        contentHeight: fields.height
        clip: true
        Column {
            id: fields
            width: parent.width
            spacing: 10
            Row {
                spacing: 10
                FieldLabel { text: qsTr("Service-Center:") + TranslationService.updateString }
                StandardText {
                    objectName: "centreText"
                    font.pixelSize: Style.textStyle.sizeMedium
                    textFormat: Text.PlainText
                    text: form.contact ? qsTr("%1 - %2").arg(form.contact.country).arg(form.contact.city) : ""
                }
            }
            Row {
                spacing: 10
                FieldLabel { text: qsTr("Krankenhaus:") + "*" + TranslationService.updateString }
                Field { id: hospital; objectName: "hospitalField"; restoreKey: "Hospital"; mandatory: true }
            }
            Row {
                spacing: 10
                FieldLabel { text: qsTr("Name:") + "*" + TranslationService.updateString }
                Field { id: senderName; objectName: "nameField"; restoreKey: "Name"; mandatory: true }
            }
            Row {
                spacing: 10
                FieldLabel { text: qsTr("Telefonisch erreichbar unter:") + "*" + TranslationService.updateString }
                Field {
                    id: phone
                    objectName: "phoneField"
                    restoreKey: "Telefon"
                    mandatory: true
                    validator: PhoneNumberValidator { }
                }
            }
            Row {
                spacing: 10
                FieldLabel { text: qsTr("Betreff:") + TranslationService.updateString }
                Field { id: subject; objectName: "subjectField"; restoreKey: "Betreff" }
            }
            Row {
                spacing: 10
                FieldLabel { text: qsTr("Problembeschreibung:") + TranslationService.updateString }
                TextArea {
                    id: description
                    objectName: "descriptionField"
                    width: 420
                    height: 120
                    wrapMode: TextEdit.Wrap
                    selectByMouse: true
                    font.pixelSize: Style.textStyle.sizeMedium
                    background: Rectangle { border.color: Style.searchBar.borderColor }
                    onTextChanged: if (form.contact) form.contact.setRestoreValue("Problembeschreibung", text)
                }
            }
            Row {
                spacing: 10
                FieldLabel { text: qsTr("Anhang:") + TranslationService.updateString }
                InteractiveText {
                    objectName: "exportButton"
                    visible: Qt.platform.os !== "ios"
                    font.pixelSize: Style.textStyle.sizeMedium
                    text: qsTr("Export") + TranslationService.updateString
                    onClicked: form.contact.exportData()
                }
            }
            Column {
                x: 240
                spacing: 4
                StandardText {
                    font.pixelSize: Style.textStyle.sizeSmall
                    textFormat: Text.PlainText
                    text: SharedObjects.type
                }
                StandardText {
                    font.pixelSize: Style.textStyle.sizeSmall
                    textFormat: Text.PlainText
                    text: qsTr("S/N:") + " " + SharedObjects.serialNumber + TranslationService.updateString
                }
                StandardText {
                    font.pixelSize: Style.textStyle.sizeSmall
                    textFormat: Text.PlainText
                    text: qsTr("ID:") + " " + SharedObjects.name + TranslationService.updateString
                }
                Repeater {
                    model: [
                        { label: QT_TR_NOOP("Anwenderset"), flag: "userSetAwaited" },
                        { label: QT_TR_NOOP("Chrono Flex"), flag: "chronoFlexAwaited" },
                        { label: QT_TR_NOOP("Chrono Fix"), flag: "chronoFixAwaited" }
                    ]
                    Row {
                        spacing: 6
                        Image {
                            width: 16
                            height: 16
                            source: form.contact && form.contact[modelData.flag]
                                    ? "qrc:/Resources/Images/contact/pending.png"
                                    : "qrc:/Resources/Images/contact/checkMark.png"
                        }
                        StandardText {
                            objectName: "attachmentLabel"
                            font.pixelSize: Style.textStyle.sizeSmall
                            text: qsTr(modelData.label) + TranslationService.updateString
                        }
                    }
                }
            }
            StandardText {
                font.pixelSize: Style.textStyle.sizeSmall
                color: Style.textStyle.lightTextColor
                text: qsTr("Die mit * gekennzeichneten Felder sind Pflichtfelder.") + TranslationService.updateString
            }
        }
    }

    Item {
        id: footer
        anchors { left: parent.left; right: parent.right; bottom: parent.bottom }
        height: 110
        StandardText {
            objectName: "statusLine"
            anchors { left: parent.left; right: parent.right; top: parent.top; margins: 10 }
            horizontalAlignment: Text.AlignHCenter
            font.pixelSize: Style.textStyle.sizeMedium
            color: form.stateColor
            text: form.translated(form.statusTexts[form.formState]) + TranslationService.updateString
        }
        StandardText {
            objectName: "informationLine"
            anchors { left: parent.left; right: parent.right; top: parent.top; topMargin: 32 }
            horizontalAlignment: Text.AlignHCenter
            font.pixelSize: Style.textStyle.sizeSmall
            color: form.stateColor
            text: (form.formState === "outboxIdleCompleteOutbox" || form.formState === "outboxErrorAndSaved"
                   ? qsTr("Keine Serververbindung") : "") + TranslationService.updateString
        }
        Rectangle {
            objectName: "sendButton"
            anchors { horizontalCenter: parent.horizontalCenter; bottom: parent.bottom; bottomMargin: 10 }
            width: Math.max(260, sendText.implicitWidth + 40)
            height: 40
            radius: 4
            color: Style.pageStyle.mainBlue
            opacity: enabled ? 1.0 : 0.6
            enabled: !form.sending && (form.formState === "outboxIdleCompleteServer"
                                       || form.formState === "outboxIdleCompleteOutbox"
                                       || form.formState === "outboxError")
            StandardText {
                id: sendText
                objectName: "sendButtonText"
                anchors.centerIn: parent
                font.pixelSize: Style.textStyle.sizeMedium
                color: form.stateColor
                text: form.translated(form.buttonTexts[form.formState]) + TranslationService.updateString
            }
            MouseArea {
                anchors.fill: parent
                enabled: parent.enabled
                onClicked: form.send()
            }
        }
    }
}
