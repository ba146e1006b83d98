import QtQuick 2.15
import QtTest 1.15
import "qrc:/Gui/Pages"

// The contact form's states: entering, the required fields, the server connection and every
// outcome the mail service reports.
TestCase {
    id: testCase
    name: "ContactMailPage"
    when: windowShown
    visible: true
    width: 1000
    height: 800

    property var calls: []
    QtObject {
        id: dialogLoader
        function showDialog(name, parameters) { testCase.calls.push("show " + name) }
        function closeDialog(accepted) { testCase.calls.push("close " + accepted) }
    }
    QtObject {
        id: contactFake
        property bool tooBig: false
        property string country: "Germany"
        property string city: "Musterstadt"
        property bool userSetAwaited: false
        property bool chronoFlexAwaited: false
        property bool chronoFixAwaited: false
        property bool showMailPage: true
        function isMailTooBig() { return tooBig }
        function setRestoreValue(key, value) { }
        property int lastOperation: 40
        function sendSupportEmail(h, n, p, s, d) {
            testCase.calls.push("send " + [h, n, p, s, d].join("|"))
            return ++lastOperation
        }
        function writeToOutbox(h, n, p, s, d) {
            testCase.calls.push("outbox " + [h, n, p, s, d].join("|"))
            return ++lastOperation
        }
        function exportData() { }
    }
    QtObject {
        id: mailFake
        property bool isAvailable: true
        signal isBusyChanged(bool isOutbox, bool isError)
        signal contactMessageFinished(int operation, bool isOutbox, bool isError)
    }
    QtObject { id: loginFake; property bool isKelvroM2MConnected: true }

    Component {
        id: formComponent
        ContactMailPage { contact: contactFake; mail: mailFake; login: loginFake; network: null }
    }

    function init() {
        calls = []
        contactFake.tooBig = false
        mailFake.isAvailable = true
    }

    function text(form, name) { return findChild(form, name).text }

    function fill(form) {
        findChild(form, "hospitalField").text = "Klinik"
        findChild(form, "nameField").text = "Name"
        findChild(form, "phoneField").text = "+49 123"
    }

    function test_entering() {
        var form = createTemporaryObject(formComponent, testCase)
        compare(form.formState, "outboxIdleIncomplete")
        compare(text(form, "sendButtonText"), "Bitte die nötigen Felder ausfüllen")
        compare(findChild(form, "sendButton").enabled, false)
        compare(text(form, "statusLine"), "")
        contactFake.tooBig = true
        var big = createTemporaryObject(formComponent, testCase)
        compare(big.formState, "outboxErrorTooBig")
        compare(text(big, "sendButtonText"), "E-Mail ist zu groß, bitte kontaktieren sie einen Servicemitarbeiter.")
        compare(findChild(big, "sendButton").enabled, false)
        fill(big)
        compare(big.formState, "outboxErrorTooBig")
    }

    function test_requiredFields() {
        var form = createTemporaryObject(formComponent, testCase)
        fill(form)
        compare(form.formState, "outboxIdleCompleteServer")
        compare(text(form, "sendButtonText"), "Senden")
        compare(text(form, "informationLine"), "")
        findChild(form, "nameField").text = ""
        compare(form.formState, "outboxIdleIncomplete")
        mailFake.isAvailable = false
        findChild(form, "nameField").text = "Name"
        compare(form.formState, "outboxIdleCompleteOutbox")
        compare(text(form, "sendButtonText"), "In Postausgang speichern")
        compare(text(form, "informationLine"), "Keine Serververbindung")
        verify(form.checkIfModified())
    }

    function test_sendAndStore() {
        var form = createTemporaryObject(formComponent, testCase)
        fill(form)
        findChild(form, "subjectField").text = "Betreff"
        mouseClick(findChild(form, "sendButton"))
        compare(calls, ["send Klinik|Name|+49 123|Betreff|"])
        compare(findChild(form, "sendButton").enabled, false)
        calls = []
        mailFake.isAvailable = false
        var offline = createTemporaryObject(formComponent, testCase)
        fill(offline)
        mouseClick(findChild(offline, "sendButton"))
        compare(calls, ["outbox Klinik|Name|+49 123||"])
    }

    function test_outcomes_data() {
        return [
            { tag: "sent", isOutbox: false, isError: false, state: "outboxSentOK", status: "Gesendet",
              button: "Erfolgreich", info: "", calls: [] },
            { tag: "not acknowledged, kept", isOutbox: false, isError: true, state: "outboxErrorAndSaved", status: "",
              button: "Gespeichert im Postausgang", info: "Keine Serververbindung", calls: ["show ServerConnectionDialog"] },
            { tag: "stored", isOutbox: true, isError: false, state: "outboxSavedToOutbox",
              status: "Die Nachricht wurde im Postausgang gespeichert.", button: "Gespeichert", info: "", calls: [] },
            { tag: "failed", isOutbox: true, isError: true, state: "outboxError", status: "Fehler",
              button: "Erneut versuchen", info: "", calls: [] },
        ]
    }

    function test_outcomes(data) {
        var form = createTemporaryObject(formComponent, testCase)
        fill(form)
        mouseClick(findChild(form, "sendButton"))
        calls = []
        // Outcomes of operations the form did not start change nothing.
        mailFake.isBusyChanged(data.isOutbox, data.isError)
        mailFake.contactMessageFinished(contactFake.lastOperation - 1, data.isOutbox, data.isError)
        compare(form.formState, "outboxIdleCompleteServer")
        compare(findChild(form, "sendButton").enabled, false)
        mailFake.contactMessageFinished(contactFake.lastOperation, data.isOutbox, data.isError)
        compare(form.formState, data.state)
        compare(text(form, "statusLine"), data.status)
        compare(text(form, "sendButtonText"), data.button)
        compare(text(form, "informationLine"), data.info)
        compare(calls, data.calls)
        // Nothing entered afterwards brings the form back to an idle state.
        findChild(form, "hospitalField").text = "Other"
        compare(form.formState, data.state)
    }

    function test_phonePattern_data() {
        return [
            { tag: "digits", text: "0123456", ok: true },
            { tag: "plus and blanks", text: "+49 30 123", ok: true },
            { tag: "letters", text: "0123abc", ok: false },
            { tag: "too long", text: "123456789012345678901", ok: false },
        ]
    }

    function test_phonePattern(data) {
        var form = createTemporaryObject(formComponent, testCase)
        var phone = findChild(form, "phoneField")
        phone.text = data.text
        compare(phone.acceptableInput, data.ok)
    }
}
