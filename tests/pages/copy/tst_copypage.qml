import QtQuick 2.15
import QtTest 1.15
import SharedObjects 1.0
import "qrc:/Gui/Shared"
import "qrc:/Gui/Shared/CopyDialogParameters.js" as CopyDialogParameters

// The copy and edit pages against the real copy controller over sets in the user's folder.
Item {
    id: root
    width: 1100
    height: 850

    property var shown: []
    // Whether closing a dialog runs the main window's dialog switch, as in the application.
    property bool switchDialogs: false

    Loader {
        id: pageLoader
        anchors.fill: parent
    }

    // A synchronisation run over the page, as the main window lays it.
    QtObject {
        id: runFake
        property int status: 0
        property int position: 2
        property bool canCancel: true
        property int userSetUploadTotalCount: 0
        property int cUserSetUpload: 0
        property int appLogUploadTotalCount: 0
        property int cAppLogUpload: 0
        property int firmwareTotalCount: 0
        property int cFirmware: 0
        property int userSetTemplatesTotalCount: 0
        property int cUserSetTemplates: 0
        property int userSetDownloadTotalCount: 0
        property int cUserSetDownload: 0
        property int cancels: 0
        function cancel() { cancels += 1 }
    }
    QtObject {
        id: mainWindow
        property var synchronizeService: runFake
    }
    Loader {
        id: synchronizeLoader
        anchors.fill: parent
        active: false
        source: "qrc:/Gui/Pages/SynchronizePage.qml"
    }

    // The main window's dialog loader, as far as the pages and their dialogs use it.
    Loader {
        id: dialogLoader
        anchors.fill: parent
        property string dialog: ""
        property var loadParameters
        property var closed: []
        function showDialog(name, parameters) {
            root.shown.push(name)
            dialog = name
            loadParameters = parameters
            source = ""
            source = "qrc:/Gui/Dialogs/" + name + ".qml"
        }
        function closeDialog(accepted, result) {
            var name = dialog
            var parameters = loadParameters
            closed.push(dialog + " " + accepted + (result !== undefined ? " " + result : ""))
            source = ""
            if (!root.switchDialogs)
                return
            if (accepted === true)
                dialogSwitch.accepted(name, parameters, result)
            else
                dialogSwitch.rejected(name, parameters, result)
        }
        onLoaded: {
            CopyDialogParameters.apply(dialog, item, loadParameters)
            if (dialog === "InformationDialog") {
                item.header = loadParameters[0]
                item.message = loadParameters[1]
            }
        }
    }

    DialogSwitch {
        id: dialogSwitch
        mainViewController: MainViewController
        loginViewController: LoginViewController
        copyViewController: CopyViewController
        sharedObjects: SharedObjects
        showDialog: dialogLoader.showDialog
        pageCopy: 3
    }

    SignalSpy { id: filterSpy; target: AllUserSets; signalName: "threadStarted" }

    TestCase {
        name: "CopyPage"
        when: windowShown

        function findAll(item, name, found) {
            if (item.objectName === name)
                found.push(item)
            for (var i = 0; i < item.children.length; ++i)
                findAll(item.children[i], name, found)
            return found
        }
        function named(item, name) {
            return findAll(item, name, [])[0]
        }

        // What a page draws, top to bottom: the texts of the visible items with that name.
        function visibleNamed(item, name) {
            return findAll(item, name, []).filter(function(each) {
                for (var at = each; at; at = at.parent)
                    if (!at.visible) return false
                return true
            })
        }
        function byY(items) {
            return items.sort(function(a, b) { return a.mapToItem(root, 0, 0).y - b.mapToItem(root, 0, 0).y })
        }
        function drawnTexts(item, name) {
            var items = byY(visibleNamed(item, name))
            var texts = []
            var lastY = -1
            for (var i = 0; i < items.length; ++i) {
                var y = items[i].mapToItem(root, 0, 0).y
                // Two rows drawn at the same height: one was left where it was dragged.
                if (Math.abs(y - lastY) < 1)
                    return ["overlap at " + y]
                lastY = y
                texts.push(items[i].text)
            }
            return texts
        }
        function groupEntries(edit) {
            return byY(visibleNamed(edit, "groupEntry"))
        }
        function drawnGroups(edit) {
            return drawnTexts(edit, "groupNameField")
        }
        function drawnPrograms(edit, group) {
            return drawnTexts(groupEntries(edit)[group], "editProgramEntry")
        }
        // The place a program is dropped on: its zone, or else its name.
        function programSpot(entry) {
            return named(entry, "programDropArea") || named(entry, "editProgramEntry")
        }
        function centerIn(item, dy) {
            return item.mapToItem(root, item.width / 2, item.height / 2 + (dy || 0))
        }
        // A drag as the user does it: press, move in steps, and release unless told not to.
        // The target may be a function: rows make room while the pointer passes, so the aim is
        // taken again where the row is drawn now, as the eye would.
        function dragTo(handle, target, keepPressed) {
            var from = centerIn(handle)
            mousePress(root, from.x, from.y)
            var aim = typeof target === "function" ? target : function() { return target }
            var to = aim()
            moveTo(from, to)
            for (var tries = 0; tries < 3; ++tries) {
                var again = aim()
                if (Math.abs(again.x - to.x) < 1 && Math.abs(again.y - to.y) < 1)
                    break
                moveTo(to, again)
                to = again
            }
            if (!keepPressed) {
                mouseRelease(root, to.x, to.y)
                wait(0)
            }
            return to
        }
        function moveTo(from, to) {
            var steps = 12
            for (var i = 1; i <= steps; ++i) {
                mouseMove(root, from.x + (to.x - from.x) * i / steps, from.y + (to.y - from.y) * i / steps)
                wait(0)
            }
        }
        // Picked up, moved away by dy in steps and back in steps to where it was, released:
        // on the way back the gap opened on the way may stand where the row was.
        function awayAndBack(handle, dy) {
            var from = centerIn(handle)
            var away = Qt.point(from.x, from.y + dy)
            mousePress(root, from.x, from.y)
            moveTo(from, away)
            moveTo(away, from)
            mouseRelease(root, from.x, from.y)
            wait(0)
        }
        function groupTarget(edit, data) {
            return function() { return groupPoint(edit, data) }
        }
        function groupPoint(edit, data) {
            var entries = groupEntries(edit)
            if (data.to === "below")
                return Qt.point(centerIn(entries[0]).x, entries[entries.length - 1].mapToItem(root, 0, entries[entries.length - 1].height).y + 40)
            if (data.to === "add line")
                return centerIn(named(edit, "addProgramGroup"))
            // The upper or the lower half of a group: its zones, which stay while a group is
            // dragged, or else its name and its last program.
            var entry = entries[data.to]
            var zone = named(entry, data.half === "upper" ? "groupBeforeDropArea" : "groupAfterDropArea")
            if (zone)
                return centerIn(zone)
            return data.half === "upper" ? centerIn(named(entry, "groupNameField"))
                                         : centerIn(byY(visibleNamed(entry, "editProgramEntry")).pop())
        }

        function open(count, groups, programs, withServerTemplate, serial) {
            dialogLoader.source = ""
            dialogLoader.closed = []
            root.shown = []
            pageLoader.source = ""
            LoginViewController.isAllowedCopyEdit = true
            LoginViewController.isAllowedCopyDeviceFiletransfer = true
            LoginViewController.isAllowedCopyImportExport = true
            LoginViewController.isKelvroM2MConnected = false
            NetworkService.isQuilo3Connected = false
            NetworkService.isKelvroServerConnected = false
            CopyViewController.setServerViewSelected(false)
            if (withServerTemplate)
                Fixture.loadWithServerTemplate(count, groups)
            else if (serial)
                Fixture.loadFromGenerator(count, groups, serial)
            else
                Fixture.loadWithPrograms(count, groups, programs || 1)
            pageLoader.source = "qrc:/Gui/Pages/CopyPage.qml"
            tryVerify(function() { return pageLoader.status === Loader.Ready })
            CopyViewController.selectUserSetById(Fixture.localId(0))
            tryVerify(function() { return pageLoader.item.showSet }, 3000, "a set is shown")
            return pageLoader.item
        }

        function cleanup() {
            TranslationService.updateString = ""
            root.switchDialogs = false
            synchronizeLoader.active = false
            pageLoader.source = ""
            dialogLoader.source = ""
        }

        // The texts of the shown set follow a change of language: each is evaluated anew with
        // the translation service's update string.
        function test_shownSetFollowsTheLanguage_data() {
            return [
                { tag: "device line", name: "deviceLine", text: "QUILO 3, S/N: 100234 - SW: 1.5.0" },
                { tag: "edit button", name: "editButton", text: "Bearbeiten" },
            ]
        }
        function test_shownSetFollowsTheLanguage(data) {
            var page = open(1, 1, 1, false, "100234")
            var item = named(page, data.name)
            compare(visibleNamed(page, data.name).length, 1)
            compare(item.text, data.text)
            TranslationService.updateString = " "
            compare(item.text, data.text + " ")
        }

        function test_synchronizationTakesEveryClickAndKey() {
            var page = open(2, 1)
            NetworkService.isQuilo3Connected = true
            NetworkService.isKelvroServerConnected = true
            var search = named(page, "searchField")
            search.forceActiveFocus()
            var shownBefore = page.shownUserSetId
            tryVerify(function() { return rowOf(page, Fixture.localId(1)) !== null })
            synchronizeLoader.active = true
            tryCompare(synchronizeLoader, "status", Loader.Ready)
            var run = synchronizeLoader.item

            // Clicks on what the page below shows reach nothing there.
            var targets = ["quilo3Entry", "serverEntry", "multiSelectionEntry", "importEntry",
                           "editButton", "transferButton", "searchCancel"]
            for (var i = 0; i < targets.length; ++i) {
                verify(named(page, targets[i]), targets[i])
                mouseClick(named(page, targets[i]))
            }
            mouseClick(rowOf(page, Fixture.localId(1)))
            compare(root.shown, [])
            verify(!page.multiSelection)
            verify(!page.editingOpen)
            verify(!CopyViewController.serverViewSelected)
            compare(page.shownUserSetId, shownBefore)

            // Keys, the focus chain's too, reach nothing there.
            tryVerify(function() { return run.activeFocus })
            keyClick(Qt.Key_M)
            keyClick(Qt.Key_Tab)
            keyClick(Qt.Key_Return)
            compare(page.searchText, "")
            verify(!search.activeFocus)

            // The run's own button and a dialog above keep working, keys included.
            mouseClick(findAll(run, "cancelButton", [])[0])
            compare(runFake.cancels, 1)
            dialogLoader.showDialog("SaveUserSetDialog", [true, 3])
            var field = named(dialogLoader.item, "userSetNameField")
            field.forceActiveFocus()
            field.text = ""
            keyClick(Qt.Key_D)
            compare(field.text, "d")
            mouseClick(named(dialogLoader.item, "leftButton"))
            compare(dialogLoader.closed, ["SaveUserSetDialog false"])

            // With the dialog gone the keys stay with the run.
            tryVerify(function() { return run.activeFocus })
            keyClick(Qt.Key_M)
            compare(page.searchText, "")
        }

        // The list row of a set, as drawn in the current view.
        function rowOf(page, userSetId) {
            var rows = findAll(named(page, "userSetList"), "userSetRow", [])
            for (var i = 0; i < rows.length; ++i) {
                if (rows[i].userSetId === userSetId && rows[i].visible)
                    return rows[i]
            }
            return null
        }
        function shownName(page) {
            return named(page, "userSetDetails").visible ? named(page, "shownSetName").text : ""
        }

        function test_viewSwitchShowsTheViewsOwnSet() {
            var page = open(1, 1, 1, true)
            var local = Fixture.localId(0)
            var localName = CopyViewController.getUserSetDisplayName(local)
            compare(shownName(page), localName)
            NetworkService.isKelvroServerConnected = true
            LoginViewController.isKelvroM2MConnected = true

            // The server view has no selection yet: the hint, not the local set.
            mouseClick(named(page, "serverEntry"))
            tryCompare(page, "serverView", true)
            compare(shownName(page), "")
            verify(named(page, "selectHint").visible)
            compare(named(page, "selectHint").text,
                    "Wählen Sie links ein Anwenderset aus, das Sie ansehen oder herunterladen möchten.")

            // The template is fetched and shown with its download button.
            var server = Fixture.serverTemplateId()
            tryVerify(function() { return rowOf(page, server) !== null })
            mouseClick(rowOf(page, server))
            tryCompare(page, "busy", true)
            Fixture.answerServerTemplate()
            tryCompare(page, "busy", false)
            tryCompare(named(page, "userSetDetails"), "visible", true)
            compare(shownName(page), CopyViewController.getUserSetDisplayName(server))
            compare(named(page, "transferButton").text, "HERUNTERLADEN")
            compare(SharedObjects.selectedUserSetId, server)

            // Back in the local view the highlighted local set is shown and acted on.
            mouseClick(named(page, "localEntry"))
            tryCompare(page, "serverView", false)
            compare(shownName(page), localName)
            compare(page.shownUserSetId, local)
            compare(SharedObjects.selectedUserSetId, local)
            compare(named(page, "transferButton").text, "AUF QUILO 3 HOCHLADEN")
            verify(named(page, "editButton").visible)
            NetworkService.isQuilo3Connected = true
            mouseClick(named(page, "transferButton"))
            compare(root.shown, ["Quilo3UserSetUploadDialog"])
            compare(dialogLoader.item.userSetId, local)
            dialogLoader.closeDialog(false)

            // A program click opens the local set's program.
            var programs = findAll(named(page, "userSetDetails"), "programEntry", [])
            verify(programs.length > 0)
            mouseClick(programs[0])
            tryVerify(function() { return page.editingOpen })
            compare(ProgramViewController.getUserSetId(), local)
            page.closeProgramPage()
            CopyViewController.exitEditMode(true)
        }

        // A dialog shown while a server set is fetched is drawn above the busy popup, which
        // comes back once the dialog is closed and goes when the set has come.
        function test_dialogIsDrawnAboveTheBusyPopup() {
            var page = open(1, 1, 1, true)
            var popup = null
            for (var i = 0; i < page.data.length; ++i) {
                if (page.data[i].objectName === "busyPopup")
                    popup = page.data[i]
            }
            verify(popup)
            NetworkService.isKelvroServerConnected = true
            LoginViewController.isKelvroM2MConnected = true
            mouseClick(named(page, "serverEntry"))
            tryCompare(page, "serverView", true)
            var server = Fixture.serverTemplateId()
            tryVerify(function() { return rowOf(page, server) !== null })
            mouseClick(rowOf(page, server))
            tryCompare(popup, "visible", true)

            dialogLoader.showDialog("InformationDialog", ["Fehler", "Text"])
            tryCompare(popup, "visible", false)
            verify(page.busy)
            mouseClick(named(dialogLoader.item, "okButton"))
            compare(dialogLoader.closed, ["InformationDialog true"])
            tryCompare(popup, "visible", true)
            Fixture.answerServerTemplate()
            tryCompare(popup, "visible", false)
            compare(shownName(page), CopyViewController.getUserSetDisplayName(server))
            mouseClick(named(page, "localEntry"))
            tryCompare(page, "serverView", false)
        }

        // A page that still takes the server for connected when it has gone: a click on an
        // unread server set asks nothing and shows nothing; the drop then shows the local
        // set, and once the server is back the set is asked for and shown.
        function test_serverSetNotAskedWhileTheServerIsGone() {
            var page = open(1, 1, 1, true)
            var localName = CopyViewController.getUserSetDisplayName(Fixture.localId(0))
            NetworkService.isKelvroServerConnected = true
            LoginViewController.isKelvroM2MConnected = true
            mouseClick(named(page, "serverEntry"))
            tryCompare(page, "serverView", true)
            var server = Fixture.serverTemplateId()
            tryVerify(function() { return rowOf(page, server) !== null })
            var asked = Fixture.serverSetRequests()

            Fixture.stopServer()
            tryVerify(function() { return !Fixture.isServerConnected() })
            mouseClick(rowOf(page, server))
            tryVerify(function() { return !CopyViewController.serverUserSetSelected })
            verify(!page.busy)
            verify(!page.showSet)
            verify(named(page, "selectHint").visible)
            compare(ProgramPackagesModel.rowCount(), 0)
            compare(Fixture.serverSetRequests(), asked)

            NetworkService.isKelvroServerConnected = false
            tryCompare(page, "serverView", false)
            compare(shownName(page), localName)
            compare(root.shown, [])

            verify(Fixture.restartServer())
            tryVerify(function() { return Fixture.isServerConnected() }, 5000)
            NetworkService.isKelvroServerConnected = true
            mouseClick(named(page, "serverEntry"))
            tryCompare(page, "serverView", true)
            tryVerify(function() { return rowOf(page, server) !== null })
            mouseClick(rowOf(page, server))
            tryCompare(page, "busy", true)
            tryVerify(function() { return Fixture.serverSetRequests() === asked + 1 })
            Fixture.answerServerTemplate()
            tryCompare(page, "busy", false)
            compare(shownName(page), CopyViewController.getUserSetDisplayName(server))
            mouseClick(named(page, "localEntry"))
            tryCompare(page, "serverView", false)
        }

        // A click on a section header folds its rows away and a second one brings them back;
        // the header's fold icon follows, and the selection stays where it was.
        function test_headerClickFoldsItsSection_data() {
            return [
                { tag: "server view", view: "server", header: "STANDARD VORLAGEN" },
                { tag: "local view", view: "local", header: "EIGENE VORLAGEN" },
                { tag: "edit page", view: "edit", header: "EIGENE VORLAGEN" },
            ]
        }
        function test_headerClickFoldsItsSection(data) {
            var page = open(2, 1, 1, data.view === "server")
            var list = named(page, "userSetList")
            var selected = page.shownUserSetId
            var folded
            if (data.view === "server") {
                NetworkService.isKelvroServerConnected = true
                LoginViewController.isKelvroM2MConnected = true
                mouseClick(named(page, "serverEntry"))
                tryCompare(page, "serverView", true)
                folded = ["STANDARD VORLAGEN", "QUILO 3 DOWNLOADS"]
                selected = ""
            } else if (data.view === "edit") {
                mouseClick(named(page, "editButton"))
                tryVerify(function() { return page.editingOpen })
                list = findAll(page, "editUserSetList", [])[0]
                waitForRendering(list)
                mouseClick(rowNamed(list, CopyViewController.getUserSetDisplayName(Fixture.localId(1))))
                tryCompare(named(page, "sourceGroups"), "count", 1)
                selected = Fixture.localId(1)
                folded = ["STANDARD VORLAGEN", "EIGENE VORLAGEN", "QUILO 3 DOWNLOADS"]
            } else {
                folded = ["STANDARD VORLAGEN", "EIGENE VORLAGEN", "QUILO 3 DOWNLOADS"]
            }
            var unfolded = folded.slice()
            var rows = data.view === "server" ? [CopyViewController.getUserSetDisplayName(Fixture.serverTemplateId())]
                                              : ["Mine1", "Mine2"]
            unfolded.splice(unfolded.indexOf(data.header) + 1, 0, rows[0])
            if (rows.length > 1)
                unfolded.splice(unfolded.indexOf(data.header) + 2, 0, rows[1])
            tryVerify(function() { return drawnTexts(list, "userSetRowName").join("|") === unfolded.join("|") },
                      3000, "drawn: " + drawnTexts(list, "userSetRowName").join("|"))
            var index = AllUserSets.selectedIndex
            // The set shown, or edited, on the right.
            var edited = SharedObjects.selectedUserSetId
            compare(headerIcon(list, data.header), "akkordeon_open.png")

            mouseClick(rowNamed(list, data.header))
            tryVerify(function() { return drawnTexts(list, "userSetRowName").join("|") === folded.join("|") },
                      3000, "drawn: " + drawnTexts(list, "userSetRowName").join("|"))
            compare(headerIcon(list, data.header), "akkordeon_close.png")
            // The arrow folds it open again.
            mouseClick(named(rowNamed(list, data.header).parent, "userSetRowIcon"))
            tryVerify(function() { return drawnTexts(list, "userSetRowName").join("|") === unfolded.join("|") },
                      3000, "drawn: " + drawnTexts(list, "userSetRowName").join("|"))
            compare(headerIcon(list, data.header), "akkordeon_open.png")
            compare(AllUserSets.selectedIndex, index)
            compare(SharedObjects.selectedUserSetId, edited)
            if (data.view === "edit")
                compare(pageLoader.item.editingOpen, true)
            else
                compare(page.shownUserSetId, selected)
            if (data.view === "edit") {
                mouseClick(named(page, "editCancel"))
                tryVerify(function() { return !page.editingOpen })
            }
        }
        // The name of a drawn row of the list.
        function rowNamed(list, text) {
            var names = visibleNamed(list, "userSetRowName")
            for (var i = 0; i < names.length; ++i)
                if (names[i].text === text)
                    return names[i]
            return null
        }
        function headerIcon(list, header) {
            var source = String(named(rowNamed(list, header).parent, "userSetRowIcon").source)
            return source.substring(source.lastIndexOf("/") + 1)
        }

        function test_rights_data() {
            return [
                { tag: "with the transfer right", transfer: true },
                { tag: "without the transfer right", transfer: false },
            ]
        }
        function test_rights(data) {
            var page = open(1, 1)
            LoginViewController.isAllowedCopyDeviceFiletransfer = data.transfer
            compare(named(page, "serverEntry").visible, data.transfer)
            compare(named(page, "quilo3Entry").visible, data.transfer)
            compare(named(page, "transferButton").visible, data.transfer)
            compare(named(page, "editButton").visible, true)
        }

        function test_quilo3WithoutConnectionRequestsNothing() {
            var page = open(1, 1)
            mouseClick(named(page, "quilo3Entry"))
            compare(root.shown, ["Quilo3ConnectionDialog"])
            verify(!page.busy)
            dialogLoader.closeDialog(true)
            mouseClick(named(page, "transferButton"))
            compare(root.shown, ["Quilo3ConnectionDialog", "Quilo3ConnectionDialog"])
        }

        // A set from the generator that cannot be filed, or a fetch whose set does not come
        // (its download failed, the generator went away): the page says so once, and the set
        // shown stays. A set nobody waits for that does not come says nothing.
        function test_generatorSetNotFiledIsReported_data() {
            return [
                { tag: "not filed", fetch: false, lost: false, shown: ["InformationDialog"] },
                { tag: "fetch ended", fetch: true, lost: true, shown: ["InformationDialog"] },
                { tag: "nothing awaited", fetch: false, lost: true, shown: [] },
                { tag: "generator gone before the fetch", gone: true, shown: ["InformationDialog"] },
            ]
        }
        function test_generatorSetNotFiledIsReported(data) {
            var page = open(1, 1)
            var shownBefore = page.shownUserSetId
            if (data.fetch)
                verify(Fixture.fetchFromGenerator())
            if (data.gone) {
                verify(Fixture.fetchWithTheGeneratorGone())
                // Nothing of the fetch waits: a later loss ends nothing more.
                Fixture.generatorSetLost()
            } else if (data.lost) {
                Fixture.generatorSetLost()
                // A second report of the same loss ends nothing more.
                Fixture.generatorSetLost()
            } else {
                Fixture.receiveUnstorableGeneratorSet()
            }
            tryCompare(root, "shown", data.shown, 3000)
            if (data.shown.length > 0) {
                compare(dialogLoader.item.header, "Fehler")
                compare(dialogLoader.item.message, "Es ist ein Fehler bei der Datenübertragung aufgetreten.")
            }
            compare(root.shown, data.shown)
            verify(!page.busy)
            compare(page.shownUserSetId, shownBefore)
        }

        // An import that files nothing says which file and why and changes nothing: neither the
        // stored sets, nor the set shown, nor the analytics; another name still imports and is
        // shown, reported once.
        function test_importThatFilesNothingSaysWhy_data() {
            return [
                { tag: "same name, other content", name: "Mine1.xml", content: "changed",
                  reason: "Ein Anwenderset dieses Namens existiert bereits." },
                { tag: "does not read", name: "Kaputt.xml", content: "broken",
                  reason: "Sie ist kein lesbares Anwenderset." },
                { tag: "refused name", name: "Mine<1>.xml", content: "valid",
                  reason: "Ihr Name ist als Dateiname nicht zulässig." },
                { tag: "good file", name: "Neu.xml", content: "valid" },
            ]
        }
        function test_importThatFilesNothingSaysWhy(data) {
            var page = open(2, 1)
            tryVerify(function() { return rowOf(page, Fixture.localId(1)) !== null })
            mouseClick(rowOf(page, Fixture.localId(1)))
            tryCompare(page, "shownUserSetId", Fixture.localId(1))
            var shownBefore = page.shownUserSetId
            var indexBefore = AllUserSets.selectedIndex
            var storedBefore = Fixture.templateText("Mine1")
            var reportsBefore = Fixture.importReports()
            var good = "Neu.xml"

            if (data.reason) {
                FileSelectorService.file = Fixture.importSource(data.name, data.content)
                verify(FileSelectorService.file !== "")
                mouseClick(named(page, "importEntry"))
                tryCompare(root, "shown", ["InformationDialog"], 3000)
                compare(dialogLoader.item.header, "Nicht importiert")
                compare(dialogLoader.item.message,
                        "Die Datei „" + data.name + "“ wurde nicht importiert: " + data.reason)
                var message = named(dialogLoader.item, "informationMessage")
                waitForRendering(dialogLoader.item)
                verify(message.contentHeight <= message.height + 1, "the message is drawn whole")
                verify(message.contentWidth <= message.width + 1, "the message stays in its box")
                mouseClick(named(dialogLoader.item, "okButton"))
                compare(dialogLoader.closed, ["InformationDialog true"])
                wait(0)
                compare(page.shownUserSetId, shownBefore)
                compare(AllUserSets.selectedIndex, indexBefore)
                compare(Fixture.templateText("Mine1"), storedBefore)
                compare(Fixture.localCount(), 2)
                // Another name still imports.
                root.shown = []
            }
            FileSelectorService.file = Fixture.importSource(good, "valid")
            mouseClick(named(page, "importEntry"))
            tryVerify(function() { return Fixture.fileNameOf(page.shownUserSetId) === good }, 3000,
                      "the imported set is shown")
            verify(page.showSet)
            compare(root.shown, [])
            compare(Fixture.localCount(), 3)
            verify(Fixture.templateExists("Neu"))
            compare(Fixture.templateText("Mine1"), storedBefore)
            tryVerify(function() { return Fixture.importReports() > reportsBefore }, 5000, "the import is reported")
            wait(20)
            compare(Fixture.importReports(), reportsBefore + 1, "only the import that filed its set is reported")
        }

        function test_uploadOrMismatch_data() {
            return [
                { tag: "current generator", version: "1.10.0", dialogs: ["Quilo3UserSetUploadDialog"] },
                { tag: "old generator", version: "1.4.2", dialogs: ["Quilo3UserSetUploadDialog", "Quilo3VersionMismatchDialog"] },
                { tag: "no version", version: "", dialogs: ["Quilo3UserSetUploadDialog", "Quilo3VersionMismatchDialog"] },
            ]
        }
        function test_uploadOrMismatch(data) {
            var page = open(1, 1)
            NetworkService.isQuilo3Connected = true
            NetworkService.quilo3Version = data.version
            mouseClick(named(page, "transferButton"))
            compare(dialogLoader.item.userSetId, page.shownUserSetId)
            mouseClick(named(dialogLoader.item, "rightButton"))
            compare(root.shown, data.dialogs)
            NetworkService.quilo3Version = "1.5.0"
        }

        function test_threeQuickKeystrokesFilterOnce() {
            var page = open(3, 1)
            page.searchDelay = 100
            filterSpy.clear()
            var field = named(page, "searchField")
            field.forceActiveFocus()
            keyClick("M")
            keyClick("i")
            keyClick("n")
            compare(filterSpy.count, 0)
            tryCompare(filterSpy, "count", 1)
            compare(AllUserSets.filter, "Min")
            wait(150)
            compare(filterSpy.count, 1)
            mouseClick(named(page, "searchCancel"))
            compare(AllUserSets.filter, "")
        }

        function test_cancelledExportFolderClosesTheDialog() {
            var page = open(2, 1)
            FileSelectorService.directory = ""
            mouseClick(named(page, "multiSelectionEntry"))
            CopyViewController.toggleUserSetMarked(Fixture.localId(1))
            tryVerify(function() { return CopyViewController.anyUsersetSelected })
            mouseClick(named(page, "exportSelected"))
            compare(root.shown, ["ExportStatusDialog"])
            compare(dialogLoader.closed, ["ExportStatusDialog false"])
            verify(!page.multiSelection)
        }

        function openEdit(count, groups, programs) {
            var page = open(count, groups, programs)
            mouseClick(named(page, "editButton"))
            tryVerify(function() { return page.editingOpen })
            var edit = findAll(page, "editPage", [])[0]
            // Rows are placed when the page is drawn.
            waitForRendering(edit)
            return edit
        }

        function test_editCancelWithoutChange() {
            var edit = openEdit(1, 1)
            var page = pageLoader.item
            mouseClick(named(edit, "editCancel"))
            compare(root.shown, [])
            verify(!page.editingOpen)
        }

        function test_editCancelWithChange() {
            var edit = openEdit(1, 1)
            CopyViewController.createNewProgramGroup(Fixture.localId(0), "Neu", "NEUTRAL")
            verify(CopyViewController.isUserSetModified(Fixture.localId(0)))
            mouseClick(named(edit, "editCancel"))
            compare(root.shown, ["CancelEditDialog"])
            compare(dialogLoader.loadParameters, "EditProgramPackagePage")
        }

        function test_addingAGroupIsDisabledAt20() {
            var edit = openEdit(1, 19)
            // The edit view's selection is the set the limit is read from.
            CopyViewController.processUserSetSelectionEditPage(Fixture.localId(0))
            var add = named(edit, "addProgramGroup")
            verify(add.enabled)
            CopyViewController.createNewProgramGroup(Fixture.localId(0), "Zwanzig", "NEUTRAL")
            tryCompare(add, "enabled", false)
        }

        function textsIn(item, found) {
            if (item.text !== undefined && item.visible)
                found.push(String(item.text))
            for (var i = 0; i < item.children.length; ++i)
                textsIn(item.children[i], found)
            return found
        }

        // A save the disk refuses: the page says so, stays on the edit page with the edits,
        // and the same save can be tried again.
        function test_failedSaveStaysWithTheEdits() {
            var edit = openEdit(1, 2)
            var page = pageLoader.item
            root.switchDialogs = true
            CopyViewController.renameProgramGroup(Fixture.localId(0), Fixture.firstGroupId(Fixture.localId(0)), "Umbenannt")
            verify(CopyViewController.isUserSetModified(Fixture.localId(0)))
            Fixture.blockTemplate("Demo")
            MainViewController.calls = []

            mouseClick(named(edit, "editSave"))
            compare(root.shown, ["SaveUserSetDialog"])
            named(dialogLoader.item, "userSetNameField").text = "Demo"
            var ok = named(dialogLoader.item, "rightButton")
            mousePress(ok, 5, 5)
            mouseMove(ok, 6, 5)
            mouseMove(ok, 7, 6)
            mouseRelease(ok, 7, 6)
            tryCompare(dialogLoader, "dialog", "InformationDialog")
            compare(root.shown, ["SaveUserSetDialog", "InformationDialog"])
            tryVerify(function() { return dialogLoader.status === Loader.Ready })
            var texts = textsIn(dialogLoader.item, [])
            verify(texts.indexOf("Fehler") >= 0, texts)
            verify(texts.indexOf("Das Anwenderset konnte nicht gespeichert werden. Ihre Änderungen sind erhalten geblieben.") >= 0, texts)
            verify(page.editingOpen)
            compare(MainViewController.calls, [])
            verify(CopyViewController.isUserSetModified(Fixture.localId(0)))
            verify(!Fixture.templateExists("Demo"))

            mouseClick(named(dialogLoader.item, "okButton"))
            compare(dialogLoader.closed, ["SaveUserSetDialog true Demo", "InformationDialog true"])
            verify(page.editingOpen)

            // Room again: the same save goes through and the page moves on.
            Fixture.unblockTemplate("Demo")
            mouseClick(named(edit, "editSave"))
            named(dialogLoader.item, "userSetNameField").text = "Demo"
            mouseClick(named(dialogLoader.item, "rightButton"))
            tryVerify(function() { return Fixture.templateExists("Demo") })
            compare(MainViewController.calls, ["setCurrentPageAsInt 66", "setCurrentPage 3"])
        }

        function test_saveThenOverwrite() {
            var edit = openEdit(1, 1)
            mouseClick(named(edit, "editSave"))
            compare(root.shown, ["SaveUserSetDialog"])
            var field = named(dialogLoader.item, "userSetNameField")
            field.text = "Demo"
            mouseClick(named(dialogLoader.item, "rightButton"))
            compare(dialogLoader.closed, ["SaveUserSetDialog true Demo"])
            CopyViewController.exitEditMode(false)
            CopyViewController.saveUserSet(Fixture.localId(0), "Demo")
            tryVerify(function() { return Fixture.templateExists("Demo") })
            verify(CopyViewController.userTemplateFileAlreadyExistsForCurrentUser("Demo"))
        }

        function test_addedProgramIsDrawn() {
            var edit = openEdit(1, 2)
            compare(drawnPrograms(edit, 1), ["P1"])
            mouseClick(visibleNamed(groupEntries(edit)[1], "addProgram")[0])
            compare(root.shown, ["EditAddProgramDialog"])
            named(dialogLoader.item, "programNameField").text = "Neu"
            mouseClick(named(dialogLoader.item, "rightButton"))
            compare(Fixture.programNames(Fixture.localId(0), 1), ["P1", "Neu"])
            tryVerify(function() { return drawnPrograms(edit, 1).join("|") === "P1|Neu" }, 3000,
                      "drawn: " + drawnPrograms(edit, 1).join("|"))
            compare(drawnPrograms(edit, 0), ["P1"])
        }

        function test_deleteMarkIsDrawn() {
            var edit = openEdit(1, 2)
            mouseClick(visibleNamed(groupEntries(edit)[0], "programDeleteMark")[0])
            verify(CopyViewController.isUserSetModified(Fixture.localId(0)))
            tryVerify(function() { return drawnPrograms(edit, 0)[0] === "P1 - Gelöscht" }, 3000,
                      "drawn: " + drawnPrograms(edit, 0).join("|"))
            compare(drawnPrograms(edit, 1), ["P1"])
            mouseClick(visibleNamed(groupEntries(edit)[0], "programDeleteMark")[0])
            tryVerify(function() { return drawnPrograms(edit, 0)[0] === "P1" })
        }

        // Groups A B C (G1 G2 G3): a group dropped on the upper half of a group goes in front of
        // it, on the lower half behind it, below the list or on the add line to the end. One
        // dropped back on its own place stays and marks nothing.
        function test_groupDrag_data() {
            return [
                { tag: "C above A", from: 2, to: 0, half: "upper", expected: ["G3", "G1", "G2"] },
                { tag: "B above A", from: 1, to: 0, half: "upper", expected: ["G2", "G1", "G3"] },
                { tag: "A below C", from: 0, to: 2, half: "lower", expected: ["G2", "G3", "G1"] },
                { tag: "C below A", from: 2, to: 0, half: "lower", expected: ["G1", "G3", "G2"] },
                { tag: "A above C", from: 0, to: 2, half: "upper", expected: ["G2", "G1", "G3"] },
                { tag: "A below the list", from: 0, to: "below", expected: ["G2", "G3", "G1"] },
                { tag: "B on the add line", from: 1, to: "add line", expected: ["G1", "G3", "G2"] },
                { tag: "B above itself", from: 1, to: 1, half: "upper", expected: ["G1", "G2", "G3"] },
                { tag: "A below itself", from: 0, to: 0, half: "lower", expected: ["G1", "G2", "G3"] },
                { tag: "C on the add line", from: 2, to: "add line", expected: ["G1", "G2", "G3"] },
                { tag: "C up and back", from: 2, to: "away and back", dy: -190, expected: ["G1", "G2", "G3"] },
                { tag: "B up and back", from: 1, to: "away and back", dy: -90, expected: ["G1", "G2", "G3"] },
                { tag: "A down and back", from: 0, to: "away and back", dy: 190, expected: ["G1", "G2", "G3"] },
            ]
        }
        function test_groupDrag(data) {
            var edit = openEdit(1, 3)
            compare(drawnGroups(edit), ["G1", "G2", "G3"])
            verify(!CopyViewController.isUserSetModified(Fixture.localId(0)))
            var handle = named(groupEntries(edit)[data.from], "groupDragHandle")
            if (data.to === "away and back")
                awayAndBack(handle, data.dy)
            else
                dragTo(handle, groupTarget(edit, data))
            compare(Fixture.groupNames(Fixture.localId(0)), data.expected)
            tryVerify(function() { return drawnGroups(edit).join("|") === data.expected.join("|") }, 3000,
                      "drawn: " + drawnGroups(edit).join("|"))
            compare(visibleNamed(edit, "groupPlaceholder").length, 0)
            compare(CopyViewController.isUserSetModified(Fixture.localId(0)), data.expected.join("|") !== "G1|G2|G3")
        }

        function test_groupFromTheLeftListIsCopiedIn() {
            var edit = openEdit(2, 2)
            verify(CopyViewController.processUserSetSelectionEditPage(Fixture.localId(1)))
            var sources = named(pageLoader.item, "sourceGroups")
            tryCompare(sources, "count", 2)
            waitForRendering(sources)
            dragTo(sources.itemAtIndex(0), groupTarget(edit, { to: 1, half: "upper" }))
            var names = Fixture.groupNames(Fixture.localId(0))
            compare(names.length, 3)
            compare(names[0], "G1")
            compare(names[2], "G2")
            verify(names[1] !== "G1" && names[1].indexOf("G1") === 0, names[1])
            tryVerify(function() { return drawnGroups(edit).join("|") === names.join("|") }, 3000,
                      "drawn: " + drawnGroups(edit).join("|"))
            // The copy's programs are listed, and a program added to the group after it lands there.
            compare(drawnPrograms(edit, 1), ["P1"])
            mouseClick(visibleNamed(groupEntries(edit)[2], "addProgram")[0])
            named(dialogLoader.item, "programNameField").text = "Neu"
            mouseClick(named(dialogLoader.item, "rightButton"))
            compare(Fixture.programNames(Fixture.localId(0), 2), ["P1", "Neu"])
            tryVerify(function() { return drawnPrograms(edit, 2).join("|") === "P1|Neu" }, 3000,
                      "drawn: " + drawnPrograms(edit, 2).join("|"))
            compare(drawnPrograms(edit, 1), ["P1"])
        }

        function shadesApart(one, other) {
            var most = 0
            for (var at = 1; at < one.length; at += 2)
                most = Math.max(most, Math.abs(parseInt(one.substr(at, 2), 16) - parseInt(other.substr(at, 2), 16)))
            return one.length === other.length ? most : 255
        }
        // While the pointer holds a row over the others, the row is drawn whole above them:
        // what the window shows inside the row stays the same when the rows beneath vanish.
        function drawnOverTheRows(body, beneath, pointer) {
            for (var at = body; at; at = at.parent) {
                if (!at.visible)
                    return "the dragged row is hidden"
                if (at.opacity !== 1)
                    return "the dragged row is drawn at opacity " + at.opacity
            }
            // The rows laid out and drawn as they stand after the last move.
            waitForRendering(root)
            var corner = body.mapToItem(root, 0, 0)
            if (pointer.x < corner.x || pointer.x > corner.x + body.width
                    || pointer.y < corner.y || pointer.y > corner.y + body.height)
                return "the dragged row is not under the pointer"
            // Inside the row's edges, which may fall between pixels.
            var left = Math.max(0, Math.ceil(corner.x)) + 1, top = Math.max(0, Math.ceil(corner.y)) + 1
            var right = Math.min(root.width, Math.floor(corner.x + body.width)) - 1
            var bottom = Math.min(root.height, Math.floor(corner.y + body.height)) - 1
            var withRows = grabImage(root)
            for (var i = 0; i < beneath.length; ++i)
                beneath[i].opacity = 0
            waitForRendering(root)
            var withoutRows = grabImage(root)
            for (i = 0; i < beneath.length; ++i)
                beneath[i].opacity = 1
            if (withRows.width !== root.width || withoutRows.width !== root.width)
                return "the window cannot be grabbed"
            var colours = {}
            for (var y = top; y < bottom; y += 2) {
                for (var x = left; x < right; x += 2) {
                    var shown = String(withRows.pixel(x, y))
                    // A scaled pictogram may differ by a shade from one picture to the next.
                    if (shadesApart(shown, String(withoutRows.pixel(x, y))) > 24)
                        return "a row beneath shows through at " + x + "," + y
                    colours[shown] = true
                }
            }
            if (Object.keys(colours).length < 2)
                return "the dragged row draws nothing"
            return ""
        }
        // Holds the row over the rows beneath and hands back where the pointer is.
        function holdOver(handle, over) {
            return dragTo(handle, function() { return over }, true)
        }

        // Groups with two programs each: a group of the set, one taken from the left list, and
        // a program, each held over the rows beneath.
        function test_draggedRowIsDrawnOverTheRows_data() {
            return [
                { tag: "group C over A", from: "group" },
                { tag: "group from the left list over A", from: "left list" },
                { tag: "program P2 of B over A", from: "program" },
            ]
        }
        function test_draggedRowIsDrawnOverTheRows(data) {
            var edit = openEdit(2, 3, 2)
            var entries = groupEntries(edit)
            // Over the first group, half a row below its name, so that rows do not line up.
            var over = centerIn(named(entries[0], "groupNameField"), 17)
            var handle, body
            if (data.from === "group") {
                handle = named(entries[2], "groupDragHandle")
                body = named(entries[2], "groupBody")
            } else if (data.from === "program") {
                var program = byY(visibleNamed(entries[1], "programEntry"))[1]
                handle = named(program, "programDragHandle")
                body = handle.parent.parent
            } else {
                verify(CopyViewController.processUserSetSelectionEditPage(Fixture.localId(1)))
                var sources = named(pageLoader.item, "sourceGroups")
                tryCompare(sources, "count", 3)
                waitForRendering(sources)
                handle = sources.itemAtIndex(0)
                // The part of the row that follows the pointer, or the row itself.
                body = named(handle, "sourceGroupBody") || handle
                over = Qt.point(centerIn(named(entries[0], "groupNameField")).x + 40, over.y)
            }
            var pointer = holdOver(handle, over)
            var problem = drawnOverTheRows(body, entries, pointer)
            mouseRelease(root, pointer.x, pointer.y)
            wait(0)
            verify(problem === "", problem)
        }

        // Programs P1 P2 P3 of the first group: in front of the program dropped on, to the end on
        // the add line, copied when dropped into the other group; one dropped back on its own
        // place, or in front of the one behind it, stays and marks nothing.
        function test_programDrag_data() {
            return [
                { tag: "P3 onto P1", from: 2, to: 0, expected: ["P3", "P1", "P2"], other: ["P1", "P2", "P3"] },
                { tag: "P2 onto P1", from: 1, to: 0, expected: ["P2", "P1", "P3"], other: ["P1", "P2", "P3"] },
                { tag: "P1 onto P3", from: 0, to: 2, expected: ["P2", "P1", "P3"], other: ["P1", "P2", "P3"] },
                { tag: "P1 onto the add line", from: 0, to: "add line", expected: ["P2", "P3", "P1"], other: ["P1", "P2", "P3"] },
                { tag: "P2 elsewhere", from: 1, to: "title", expected: ["P1", "P2", "P3"], other: ["P1", "P2", "P3"] },
                { tag: "P1 onto P2", from: 0, to: 1, expected: ["P1", "P2", "P3"], other: ["P1", "P2", "P3"] },
                { tag: "P3 onto the add line", from: 2, to: "add line", expected: ["P1", "P2", "P3"], other: ["P1", "P2", "P3"] },
                { tag: "P3 up and back", from: 2, to: "away and back", dy: -75, expected: ["P1", "P2", "P3"], other: ["P1", "P2", "P3"] },
                { tag: "P2 up and back", from: 1, to: "away and back", dy: -40, expected: ["P1", "P2", "P3"], other: ["P1", "P2", "P3"] },
                { tag: "P1 down and back", from: 0, to: "away and back", dy: 70, expected: ["P1", "P2", "P3"], other: ["P1", "P2", "P3"] },
            ]
        }
        function test_programDrag(data) {
            var edit = openEdit(1, 2, 3)
            compare(drawnPrograms(edit, 0), ["P1", "P2", "P3"])
            var entries = byY(visibleNamed(groupEntries(edit)[0], "programEntry"))
            var handle = named(entries[data.from], "programDragHandle")
            var to = function() {
                if (data.to === "add line")
                    return centerIn(visibleNamed(groupEntries(edit)[0], "addProgram")[0])
                if (data.to === "title")
                    return centerIn(named(edit, "groupNameField"), -40)
                return centerIn(programSpot(entries[data.to]))
            }
            verify(!CopyViewController.isUserSetModified(Fixture.localId(0)))
            if (data.to === "away and back")
                awayAndBack(handle, data.dy)
            else
                dragTo(handle, to)
            compare(Fixture.programNames(Fixture.localId(0), 0), data.expected)
            tryVerify(function() { return drawnPrograms(edit, 0).join("|") === data.expected.join("|") }, 3000,
                      "drawn: " + drawnPrograms(edit, 0).join("|"))
            compare(drawnPrograms(edit, 1), data.other)
            compare(visibleNamed(edit, "programPlaceholder").length, 0)
            compare(CopyViewController.isUserSetModified(Fixture.localId(0)), data.expected.join("|") !== "P1|P2|P3")
        }

        function test_programIntoAnotherGroupIsCopied_data() {
            return [
                { tag: "in front of P2", to: 1, at: 1 },
                { tag: "to the end", to: "add line", at: 3 },
            ]
        }
        function test_programIntoAnotherGroupIsCopied(data) {
            var edit = openEdit(1, 2, 3)
            var from = byY(visibleNamed(groupEntries(edit)[0], "programEntry"))[2]
            var target = groupEntries(edit)[1]
            var to = function() {
                return data.to === "add line" ? centerIn(visibleNamed(target, "addProgram")[0])
                                              : centerIn(programSpot(byY(visibleNamed(target, "programEntry"))[data.to]))
            }
            dragTo(named(from, "programDragHandle"), to)
            var names = Fixture.programNames(Fixture.localId(0), 1)
            compare(names.length, 4)
            verify(names[data.at] !== "P3" && names[data.at].indexOf("P3") === 0, names.join("|"))
            compare(Fixture.programNames(Fixture.localId(0), 0), ["P1", "P2", "P3"])
            tryVerify(function() { return drawnPrograms(edit, 1).join("|") === names.join("|") }, 3000,
                      "drawn: " + drawnPrograms(edit, 1).join("|") + " set: " + names.join("|"))
            compare(drawnPrograms(edit, 0), ["P1", "P2", "P3"])
        }

        // The gap where the dragged group would go: shown on entering a zone, moved along as the
        // pointer crosses from zone to zone (an entry comes before the exit of the zone left),
        // removed when the pointer leaves the zones (two exits in a row).
        function test_groupPlaceholder() {
            var edit = openEdit(1, 3)
            var handle = named(groupEntries(edit)[2], "groupDragHandle")
            var over = dragTo(handle, groupTarget(edit, { to: 0, half: "upper" }), true)
            tryCompare(visibleNamed(edit, "groupPlaceholder"), "length", 1)
            var gap = visibleNamed(edit, "groupPlaceholder")[0]
            var first = groupEntries(edit)[0]
            verify(gap.mapToItem(root, 0, 0).y < named(first, "groupNameField").mapToItem(root, 0, 0).y)
            verify(gap.mapToItem(root, 0, 0).y >= first.mapToItem(root, 0, 0).y)
            verify(CopyViewController.shouldProgramOrProgramGroupDropZoneBeDisplayed())
            var outside = centerIn(named(edit, "groupsTitle"))
            moveTo(over, outside)
            verify(!CopyViewController.shouldProgramOrProgramGroupDropZoneBeDisplayed())
            compare(visibleNamed(edit, "groupPlaceholder").length, 0)
            moveTo(outside, over)
            compare(visibleNamed(edit, "groupPlaceholder").length, 1)
            mouseRelease(root, over.x, over.y)
            wait(0)
            compare(visibleNamed(edit, "groupPlaceholder").length, 0)
            compare(Fixture.groupNames(Fixture.localId(0)), ["G3", "G1", "G2"])
            tryVerify(function() { return drawnGroups(edit).join("|") === "G3|G1|G2" })
        }

        function test_programPlaceholder() {
            var edit = openEdit(1, 2, 3)
            var entries = byY(visibleNamed(groupEntries(edit)[0], "programEntry"))
            var over = dragTo(named(entries[2], "programDragHandle"),
                              function() { return centerIn(programSpot(entries[0])) }, true)
            tryCompare(visibleNamed(edit, "programPlaceholder"), "length", 1)
            verify(CopyViewController.shouldProgramOrProgramGroupDropZoneBeDisplayed())
            var gap = visibleNamed(edit, "programPlaceholder")[0]
            verify(gap.mapToItem(root, 0, 0).y < named(entries[0], "editProgramEntry").mapToItem(root, 0, 0).y)
            // The program zones report their exits too: out of every zone, the gap goes.
            var outside = centerIn(named(edit, "groupsTitle"))
            moveTo(over, outside)
            verify(!CopyViewController.shouldProgramOrProgramGroupDropZoneBeDisplayed())
            compare(visibleNamed(edit, "programPlaceholder").length, 0)
            moveTo(outside, over)
            compare(visibleNamed(edit, "programPlaceholder").length, 1)
            mouseRelease(root, over.x, over.y)
            tryCompare(visibleNamed(edit, "programPlaceholder"), "length", 0)
            compare(Fixture.programNames(Fixture.localId(0), 0), ["P3", "P1", "P2"])
        }
    }
}
