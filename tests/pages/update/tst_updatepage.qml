import QtQuick 2.15
import QtTest 1.15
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
}
