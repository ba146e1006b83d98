import QtQuick 2.15
import QtTest 1.15
import "qrc:/Gui/Pages"

// The contact page and form over the real contact controller and mail service: a new message
// handed over while the outbox run started from the bubble is still sending waits behind it,
// and the form shows the outcome of its own message, not the run's; the page's labels are
// whole in every language.
Item {
    id: root
    width: 1000
    height: 800

    property var shown: []
    property var shownParameters: null
    QtObject {
        id: dialogLoader
        function showDialog(name, parameters) {
            root.shown.push(name)
            root.shownParameters = parameters
        }
        function closeDialog(accepted) { }
    }

    Component {
        id: formComponent
        ContactMailPage { anchors.fill: parent }
    }

    Component {
        id: pageComponent
        ContactPage { anchors.fill: parent }
    }
    // The page's view of the link, which has not yet heard that the generator has gone.
    QtObject {
        id: staleNetwork
        property bool isQuilo3Connected: true
    }

    SignalSpy { id: ends; target: MailService; signalName: "isBusyChanged" }

    TestCase {
        name: "ContactMailForm"
        when: windowShown

        function findAll(item, name, found) {
            if (item.objectName === name)
                found.push(item)
            for (var i = 0; i < item.children.length; ++i)
                findAll(item.children[i], name, found)
            return found
        }
        function named(item, name) { return findAll(item, name, [])[0] }

        function typeInto(field, text) {
            mouseClick(field)
            for (var i = 0; i < text.length; ++i)
                keyClick(text[i])
        }

        function click(item) {
            mousePress(item, item.width / 2, item.height / 2)
            mouseMove(item, item.width / 2 + 2, item.height / 2)
            mouseMove(item, item.width / 2 + 4, item.height / 2 + 1)
            mouseRelease(item, item.width / 2 + 4, item.height / 2 + 1)
        }

        function cleanup() {
            verify(Fixture.switchLanguage("Deutsch"))
        }

        // The labels of the chosen centre share the width of the widest, so none is cut,
        // whichever catalogue is loaded.
        function test_centreLabelsAreWhole_data() {
            return [
                { tag: "Deutsch", language: "Deutsch", label: "Kontaktsprache:" },
                { tag: "English", language: "English", label: "Contact language:" },
            ]
        }
        function test_centreLabelsAreWhole(data) {
            verify(Fixture.prepare())
            verify(Fixture.switchLanguage(data.language))
            var page = createTemporaryObject(pageComponent, root)
            waitForRendering(page)
            // Each value's label stands in front of it in its line.
            var labels = findAll(page, "labelledValue", []).map(function(value) {
                return value.parent.children[0]
            }).filter(function(label) { return label.text !== "" })
            verify(labels.length >= 6, labels.length + " labels")
            compare(labels[labels.length - 1].text, data.label)
            for (var i = 0; i < labels.length; ++i) {
                verify(labels[i].visible && labels[i].width > 0, labels[i].text)
                verify(!labels[i].truncated, labels[i].text + " cut at " + labels[i].width)
            }
            // The values start where the widest label ends and take the rest of the line.
            var label = labels[labels.length - 1]
            var value = named(label.parent, "labelledValue")
            verify(value.text !== "")
            verify(!value.truncated, value.text)
            verify(value.mapToItem(root, 0, 0).x >= label.mapToItem(root, 0, 0).x + label.implicitWidth)
        }

        // Keys that cannot lead to a phone number are refused as they are typed, and the
        // message can be sent only with a whole number.
        function test_phoneTypedWithKeys_data() {
            return [
                { tag: "letters inside", keys: "+49 123 abc456", drawn: "+49 123 456", complete: true },
                { tag: "letters after", keys: "0123abc", drawn: "0123", complete: true },
                { tag: "plus only", keys: "+", drawn: "+", complete: false },
                { tag: "second plus", keys: "++49", drawn: "+49", complete: true },
                { tag: "21 digits", keys: "123456789012345678901", drawn: "12345678901234567890",
                  complete: true },
            ]
        }
        function test_phoneTypedWithKeys(data) {
            verify(Fixture.prepare())
            var form = createTemporaryObject(formComponent, root)
            waitForRendering(form)
            typeInto(named(form, "hospitalField"), "Klinik")
            typeInto(named(form, "nameField"), "Nele")
            var phone = named(form, "phoneField")
            typeInto(phone, data.keys)
            waitForRendering(form)
            compare(phone.displayText, data.drawn)
            compare(phone.acceptableInput, data.complete)
            var button = named(form, "sendButton")
            compare(button.enabled, data.complete)
            compare(named(form, "sendButtonText").text,
                    data.complete ? (MailService.isAvailable ? "Senden" : "In Postausgang speichern")
                                  : "Bitte die nötigen Felder ausfüllen")
            // A click on a disabled button hands nothing to the controller.
            var before = Fixture.outboxCount()
            if (!data.complete) {
                click(button)
                compare(form.sending, false)
                compare(Fixture.outboxCount(), before)
            }
        }

        // The centres fold under their heading, as every folding list does; the choice stays.
        function test_centreListFolds() {
            verify(Fixture.prepare())
            var page = createTemporaryObject(pageComponent, root)
            waitForRendering(page)
            var rows = named(page, "serviceCenterRows")
            tryVerify(function() { return rows.count > 0 })
            var heading = named(page, "serviceCenterListHeader")
            var arrow = named(page, "serviceCenterListHeaderArrow")
            compare(named(page, "serviceCenterListHeaderText").text, "Service-Center")
            verify(rows.visible && rows.height > 0)
            compare(arrow.rotation, 90)
            var chosen = ContactViewController.selectedServiceCenterIndex
            verify(chosen >= 0)

            mouseClick(heading)
            waitForRendering(page)
            verify(!rows.visible)
            compare(arrow.rotation, 0)
            compare(ContactViewController.selectedServiceCenterIndex, chosen)

            mouseClick(heading)
            waitForRendering(page)
            verify(rows.visible)
            compare(arrow.rotation, 90)
            verify(rows.itemAtIndex(0) !== null)
        }

        // A language switch with the form half filled, and again after the message went out:
        // the state's button and status texts and the attachment list change with the labels.
        function test_textsFollowTheLanguage() {
            verify(Fixture.prepare())
            tryVerify(function() { return Fixture.serverConnected() }, 10000)
            var form = createTemporaryObject(formComponent, root)
            typeInto(named(form, "hospitalField"), "Klinik")
            var attachments = function() {
                return findAll(form, "attachmentLabel", []).map(function(label) { return label.text })
            }
            compare(named(form, "sendButtonText").text, "Bitte die nötigen Felder ausfüllen")
            compare(attachments(), ["Anwenderset", "Chrono Flex", "Chrono Fix"])

            verify(Fixture.switchLanguage("English"))
            compare(named(form, "sendButtonText").text, "Please fill in the required fields")
            compare(attachments(), ["User set", "Chrono Flex", "Chrono Fix"])
            compare(named(form, "hospitalField").text, "Klinik")
            typeInto(named(form, "nameField"), "Nele")
            typeInto(named(form, "phoneField"), "0123")
            compare(named(form, "sendButtonText").text, "Send")

            click(named(form, "sendButton"))
            tryCompare(form, "formState", "outboxSentOK", 10000)
            compare(named(form, "statusLine").text, "Sent")
            compare(named(form, "sendButtonText").text, "Successful")
            verify(Fixture.switchLanguage("Deutsch"))
            compare(named(form, "statusLine").text, "Gesendet")
            compare(named(form, "sendButtonText").text, "Erfolgreich")
            compare(attachments(), ["Anwenderset", "Chrono Flex", "Chrono Fix"])
        }

        // A file of the request could not be written, the generator went away, or it had gone
        // before the request: the request ends and the message replaces the wait dialog, in the
        // page's language.
        function test_failedRequestIsReported_data() {
            return [
                { tag: "not written, Deutsch", language: "Deutsch", how: "failed",
                  texts: ["Fehler", "Es ist ein Fehler bei der Datenübertragung aufgetreten."] },
                { tag: "not written, English", language: "English", how: "failed",
                  texts: ["Error", "There was an error during file transfer."] },
                { tag: "generator lost, Deutsch", language: "Deutsch", how: "lost",
                  texts: ["Abbruch", "Datentransfer wurde abgebrochen."] },
                { tag: "generator lost, English", language: "English", how: "lost",
                  texts: ["Canceled", "File transfer was canceled."] },
                { tag: "generator gone before, Deutsch", language: "Deutsch", how: "gone",
                  texts: ["Abbruch", "Datentransfer wurde abgebrochen."] },
                { tag: "generator gone before, English", language: "English", how: "gone",
                  texts: ["Canceled", "File transfer was canceled."] },
            ]
        }
        function test_failedRequestIsReported(data) {
            verify(Fixture.prepare())
            verify(Fixture.switchLanguage(data.language))
            var page = createTemporaryObject(pageComponent, root, { network: staleNetwork })
            root.shown = []
            if (data.how === "lost") {
                Fixture.loseGeneratorDuringRequest()
            } else if (data.how === "gone") {
                // "New message" with the generator gone: no wait dialog, only the message.
                verify(Fixture.dropGenerator())
                var button = named(page, "newMessageButton")
                verify(button.visible)
                waitForRendering(page)
                mouseClick(button)
                verify(Fixture.restoreGenerator())
            } else {
                Fixture.failDataRequest()
            }
            compare(root.shown, ["InformationDialog"])
            compare(root.shownParameters, data.texts)
            compare(ContactViewController.dataRequested, false)
            root.shown = []
        }

        function test_ownOutcomeOnly() {
            verify(Fixture.prepare())
            tryVerify(function() { return Fixture.serverConnected() }, 10000 * TestTime.factor)
            Fixture.storeOldMessage()
            tryVerify(function() { return Fixture.outboxCount() === 1 && !MailService.isBusy }, 10000 * TestTime.factor)
            ends.clear()

            var form = createTemporaryObject(formComponent, root)
            var states = []
            form.formStateChanged.connect(function() { states.push(form.formState) })
            typeInto(named(form, "hospitalField"), "Klinik")
            typeInto(named(form, "nameField"), "Nele")
            typeInto(named(form, "phoneField"), "0123")
            compare(form.formState, "outboxIdleCompleteServer")

            // The server answers slowly, so the run is still sending when the form sends.
            Fixture.setServerFaults("delay=800")
            Fixture.startOutboxRun()
            verify(MailService.isBusy)
            click(named(form, "sendButton"))
            compare(named(form, "sendButton").enabled, false)
            compare(ends.count, 0)

            // The run ends first; the form keeps waiting for its own message.
            tryCompare(ends, "count", 1, 10000 * TestTime.factor)
            compare([ends.signalArguments[0][0], ends.signalArguments[0][1]], [true, false])
            compare(form.formState, "outboxIdleCompleteServer")
            compare(named(form, "statusLine").text, "")
            compare(named(form, "sendButton").enabled, false)
            verify(form.checkIfModified())

            tryCompare(form, "formState", "outboxSentOK", 10000 * TestTime.factor)
            compare(ends.count, 2)
            compare([ends.signalArguments[1][0], ends.signalArguments[1][1]], [false, false])
            compare(states.indexOf("outboxSavedToOutbox"), -1)
            compare(named(form, "statusLine").text, "Gesendet")
            compare(named(form, "sendButtonText").text, "Erfolgreich")
            compare(Fixture.outboxCount(), 0)
            compare(root.shown, [])
        }
    }
}
