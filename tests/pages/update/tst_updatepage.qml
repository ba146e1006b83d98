import QtQuick 2.15
import QtTest 1.15
import SharedObjects 1.0
import "qrc:/Gui/Pages"
import "qrc:/Gui/Dialogs"

// The update page over the real update controller: the chosen update's notes follow a change
// of the language at once, and each view's list folds under its "QUILO 3" heading. The lists
// of texts that other windows build once follow it as well.
Item {
    id: root
    width: 1000
    height: 700

    property var shown: []
    QtObject {
        id: dialogLoader
        function showDialog(name, parameters) { root.shown.push(name) }
        function closeDialog(accepted) { }
    }

    Component {
        id: pageComponent
        UpdatePage { anchors.fill: parent }
    }

    QtObject {
        id: awaitedFake
        property bool userSetAwaited: true
        property bool chronoFlexAwaited: true
        property bool chronoFixAwaited: true
    }
    QtObject {
        id: generatorFake
        property string quilo3SerialNumber: "100234"
        property string quilo3Name: "OP 3"
    }
    Component {
        id: contactProgress
        ContactProgressDialog { contact: awaitedFake; network: generatorFake; checkInterval: 100000 }
    }
    Component {
        id: chronoDownload
        ChronoDownloadDialog { controller: awaitedFake; network: generatorFake; pollInterval: 100000 }
    }
    Component {
        id: infoMenu
        InfoDialog { }
    }

    TestCase {
        name: "ComputedTexts"
        when: windowShown

        function findAll(item, name, found) {
            if (item.objectName === name)
                found.push(item)
            for (var i = 0; i < item.children.length; ++i)
                findAll(item.children[i], name, found)
            return found
        }
        // A menu's entries in its list's order: a refilled list's old rows may linger until
        // they are deleted.
        function drawn(item, name) {
            var menu = findAll(item, "menuEntries", [])[0]
            if (menu === undefined)
                return findAll(item, name, []).map(function(text) { return text.text })
            var texts = []
            for (var i = 0; i < menu.count; ++i)
                texts.push(findAll(menu.itemAtIndex(i), name, [])[0].text)
            return texts
        }

        function cleanup() { verify(Fixture.switchLanguage("Deutsch")) }

        // Each window open while the language changes, its list read before and after.
        function test_listsFollowTheLanguage_data() {
            return [
                { tag: "contact progress", component: contactProgress, name: "receivedLabel",
                  german: ["Anwenderset empfangen", "Chrono Flex empfangen", "Chrono Fix empfangen"],
                  english: ["User set received", "Chrono Flex received", "Chrono Fix received"] },
                { tag: "chronicle download", component: chronoDownload, name: "receivedLabel",
                  german: ["Chrono Flex empfangen", "Chrono Fix empfangen"],
                  english: ["Chrono Flex received", "Chrono Fix received"] },
                { tag: "information menu", component: infoMenu, name: "menuEntryText",
                  german: ["Nutzungsbedingungen", "Datenschutzerklärung", "Impressum", "Hilfe"],
                  english: ["Terms of use", "Privacy policy", "Imprint", "Help"] },
            ]
        }
        function test_listsFollowTheLanguage(data) {
            var window = createTemporaryObject(data.component, root)
            waitForRendering(window)
            compare(drawn(window, data.name), data.german)
            verify(Fixture.switchLanguage("English"))
            waitForRendering(window)
            compare(drawn(window, data.name), data.english)
        }
    }

    TestCase {
        name: "UpdatePage"
        when: windowShown

        function findAll(item, name, found) {
            if (item.objectName === name)
                found.push(item)
            for (var i = 0; i < item.children.length; ++i)
                findAll(item.children[i], name, found)
            return found
        }
        function named(item, name) { return findAll(item, name, [])[0] }

        // The texts of the rows the list draws: none while it is folded away.
        function drawnRows(page) {
            var list = named(page, "updateList")
            if (!list.visible || list.height <= 0)
                return []
            var rows = []
            for (var i = 0; i < list.count; ++i) {
                var row = list.itemAtIndex(i)
                if (row && row.visible && row.y + row.height > list.contentY
                        && row.y < list.contentY + list.height)
                    rows.push(row.entryText)
            }
            return rows
        }

        function openPage() {
            var page = createTemporaryObject(pageComponent, root)
            waitForRendering(page)
            tryVerify(function() { return named(page, "updateList").count > 0 })
            return page
        }

        function init() { root.shown = [] }
        function cleanup() { verify(Fixture.switchLanguage("Deutsch")) }

        function test_selectedNotesFollowTheLanguage_data() {
            return [
                { tag: "local", server: false, version: "QUILO3 1.6.0", row: "QUILO3 1.6.0 250615_120000" },
                { tag: "server", server: true, version: "QUILO3 1.8.0", row: "QUILO3 1.8.0 251001_080000" },
            ]
        }
        function test_selectedNotesFollowTheLanguage(data) {
            var page = openPage()
            if (data.server) {
                mouseClick(named(page, "serverViewButton"))
                verify(page.serverView)
            }
            var list = named(page, "updateList")
            tryVerify(function() { return list.itemAtIndex(0) !== null })
            compare(list.itemAtIndex(0).entryText, data.row)
            mouseClick(list.itemAtIndex(0))
            compare(page.selectedId !== "", true)
            var version = named(page, "detailVersion")
            var notes = findAll(page, "detailChange", [])
            compare(version.text, data.version)
            compare(notes.map(function(note) { return note.text }),
                    ["Neue Betriebsart " + data.version.slice(7), "Schnellerer Start", ""])
            compare(named(page, "detailTitle").text, "Gewähltes Software-Update:")

            verify(Fixture.switchLanguage("English"))
            compare(named(page, "detailTitle").text, "Selected software update:")
            compare(notes.map(function(note) { return note.text }),
                    ["New operating mode " + data.version.slice(7), "Shorter start-up", ""])
            compare(version.text, data.version)

            verify(Fixture.switchLanguage("Deutsch"))
            compare(notes[0].text, "Neue Betriebsart " + data.version.slice(7))
        }

        // The history list's column titles and states change with the language as well.
        function test_historyTitlesFollowTheLanguage() {
            var page = openPage()
            mouseClick(named(page, "historyButton"))
            var title = named(page, "historyTitle0")
            compare(title.text, "Datum")
            verify(Fixture.switchLanguage("English"))
            compare(title.text, "Date")
        }

        function test_listFoldsUnderItsHeading_data() {
            return [
                { tag: "local", server: false, rows: ["QUILO3 1.6.0 250615_120000"] },
                { tag: "server", server: true, rows: ["QUILO3 1.8.0 251001_080000"] },
            ]
        }
        function test_listFoldsUnderItsHeading(data) {
            var page = openPage()
            if (data.server)
                mouseClick(named(page, "serverViewButton"))
            var heading = named(page, "updateListHeading")
            var arrow = named(page, "updateListHeadingArrow")
            verify(heading !== undefined && heading.visible)
            compare(named(page, "updateListHeadingText").text, "QUILO 3")
            compare(drawnRows(page), data.rows)
            compare(arrow.rotation, 90)

            // Choose the row, fold: no row is drawn, the chosen update stays shown.
            mouseClick(named(page, "updateList").itemAtIndex(0))
            var chosen = page.selectedId
            verify(chosen !== "")
            mouseClick(heading)
            waitForRendering(page)
            compare(drawnRows(page), [])
            compare(arrow.rotation, 0)
            compare(page.selectedId, chosen)
            verify(named(page, "updateDetails").visible)

            // The other view's list keeps its own state.
            mouseClick(named(page, data.server ? "localViewButton" : "serverViewButton"))
            verify(drawnRows(page).length > 0)
            compare(arrow.rotation, 90)
            mouseClick(named(page, data.server ? "serverViewButton" : "localViewButton"))
            compare(drawnRows(page), [])

            // Unfold: the rows are drawn again.
            mouseClick(heading)
            waitForRendering(page)
            compare(drawnRows(page), data.rows)
            compare(arrow.rotation, 90)
        }
    }

    QtObject {
        id: historyRecorder
        property var entries: []
        function createUpdateLogEntry(id, succeeded, transferred) { entries.push(id) }
    }
    Component {
        id: uploadOutcome
        UpdateQuilo3UploadDialog { history: historyRecorder }
    }

    // The highlighted row, the details and what HERUNTERLADEN and AUF QUILO 3 HOCHLADEN act on
    // are one update, whatever a rebuild of the list did to the rows.
    TestCase {
        name: "UpdatePageSelection"
        when: windowShown

        readonly property string first: "AAA_First_Pack_0_0_1__250101_000000.esb"
        readonly property string candidate: "QUILO3_Firmware_Pack_1_7_0_rc_250801_090000.esb"
        readonly property string lowerCase: "quilo3_Beta_Pack_1_9_0__251101_000000.esb"
        readonly property string local: "QUILO3_Firmware_Pack_1_6_0__250615_120000.esb"

        function findAll(item, name, found) {
            if (item.objectName === name)
                found.push(item)
            for (var i = 0; i < item.children.length; ++i)
                findAll(item.children[i], name, found)
            return found
        }
        function named(item, name) { return findAll(item, name, [])[0] }

        // The ids of the rows drawn in the selection's colour.
        function highlighted(page) {
            var list = named(page, "updateList")
            var ids = []
            for (var i = 0; i < list.count; ++i) {
                var row = list.itemAtIndex(i)
                if (row && row.color.a > 0)
                    ids.push(row.entryId)
            }
            return ids
        }
        function rowOf(page, id) {
            var list = named(page, "updateList")
            for (var i = 0; i < list.count; ++i) {
                if (list.itemAtIndex(i) && list.itemAtIndex(i).entryId === id)
                    return list.itemAtIndex(i)
            }
            return null
        }

        function openPage(server) {
            var page = createTemporaryObject(pageComponent, root)
            waitForRendering(page)
            if (server)
                mouseClick(named(page, "serverViewButton"))
            compare(page.serverView, server)
            tryVerify(function() { return named(page, "updateList").count > 0 })
            return page
        }

        // Everything the page shows and acts on names the update id, or nothing at all.
        function verifyChosen(page, id, version) {
            waitForRendering(page)
            compare(highlighted(page), id === "" ? [] : [id])
            compare(page.selectedId, id)
            compare(SharedObjects.selectedUpdateId, id)
            compare(named(page, "updateDetails").visible, id !== "")
            compare(named(page, "downloadButton").visible, id !== "" && page.serverView)
            compare(named(page, "uploadButton").visible, id !== "" && !page.serverView)
            if (id !== "")
                compare(named(page, "detailVersion").text, version)
        }

        function init() {
            verify(Fixture.reset())
            // What earlier pages left to restore is not this test's.
            Fixture.applyRestoreValues()
            historyRecorder.entries = []
        }
        function cleanupTestCase() { verify(Fixture.reset()) }

        function test_rebuildKeepsTheUpdate_data() {
            var rows = []
            var views = [{ name: "server", server: true }, { name: "local", server: false }]
            for (var v = 0; v < views.length; ++v) {
                var server = views[v].server
                rows.push({ tag: views[v].name + ": an entry sorting first arrives", server: server,
                            present: [candidate], chosen: candidate, add: [first], remove: [],
                            expected: candidate, version: "QUILO3 1.7.0rc" })
                rows.push({ tag: views[v].name + ": another entry goes", server: server,
                            present: [first, candidate], chosen: candidate, add: [], remove: [first],
                            expected: candidate, version: "QUILO3 1.7.0rc" })
                rows.push({ tag: views[v].name + ": the chosen entry goes", server: server,
                            present: [first, candidate], chosen: candidate, add: [], remove: [candidate],
                            expected: "", version: "" })
                rows.push({ tag: views[v].name + ": a lower-case id", server: server,
                            present: [candidate, lowerCase], chosen: lowerCase, add: [first], remove: [],
                            expected: lowerCase, version: "QUILO3 1.9.0" })
            }
            return rows
        }
        function test_rebuildKeepsTheUpdate(data) {
            for (var i = 0; i < data.present.length; ++i)
                verify(Fixture.addPair(data.present[i], data.server))
            var page = openPage(data.server)
            var before = rowOf(page, data.chosen)
            verify(before !== null)
            mouseClick(before)
            verifyChosen(page, data.chosen, data.chosen === lowerCase ? "QUILO3 1.9.0" : "QUILO3 1.7.0rc")

            for (i = 0; i < data.add.length; ++i)
                verify(Fixture.addPair(data.add[i], data.server))
            for (i = 0; i < data.remove.length; ++i)
                verify(Fixture.removePair(data.remove[i], data.server))

            verifyChosen(page, data.expected, data.version)
            // The chosen row is highlighted wherever the rebuild put it.
            if (data.expected !== "")
                verify(rowOf(page, data.expected).color.a > 0)
        }

        // A return to the page after the list changed takes back the update, not the row.
        function test_restoreAfterTheListChanged_data() {
            return [
                { tag: "server: an entry sorting first arrived", server: true, add: first, remove: "", expected: candidate },
                { tag: "local: an entry sorting first arrived", server: false, add: first, remove: "", expected: candidate },
                { tag: "server: the chosen entry went", server: true, add: "", remove: candidate, expected: "" },
                { tag: "local: the chosen entry went", server: false, add: "", remove: candidate, expected: "" },
            ]
        }
        function test_restoreAfterTheListChanged(data) {
            verify(Fixture.addPair(candidate, data.server))
            var page = openPage(data.server)
            mouseClick(rowOf(page, candidate))
            verifyChosen(page, candidate, "QUILO3 1.7.0rc")
            page.destroy()
            wait(0)

            if (data.add !== "")
                verify(Fixture.addPair(data.add, data.server))
            if (data.remove !== "")
                verify(Fixture.removePair(data.remove, data.server))
            page = createTemporaryObject(pageComponent, root)
            waitForRendering(page)
            Fixture.applyRestoreValues()
            compare(page.serverView, data.server)
            verifyChosen(page, data.expected, "QUILO3 1.7.0rc")
        }

        // The outcome of an upload is recorded for the update that was sent, even when the
        // list lost it meanwhile.
        function test_uploadOutcomeForTheUpdateSent() {
            verify(Fixture.addPair(candidate, false))
            var page = openPage(false)
            mouseClick(rowOf(page, candidate))
            SharedObjects.uploadingUpdateId = SharedObjects.selectedUpdateId
            verify(Fixture.removePair(candidate, false))
            verifyChosen(page, "", "")
            var dialog = createTemporaryObject(uploadOutcome, root)
            waitForRendering(dialog)
            mouseClick(named(dialog, "rightButton"))
            compare(historyRecorder.entries, [candidate])
        }
    }
}
