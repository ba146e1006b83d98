import QtQuick 2.15
import QtTest 1.15
import SharedObjects 1.0
import "qrc:/Gui/Shared/CopyDialogParameters.js" as CopyDialogParameters

// The copy and edit pages against the real copy controller over sets in the user's folder.
Item {
    id: root
    width: 1100
    height: 850

    property var shown: []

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
            closed.push(dialog + " " + accepted + (result !== undefined ? " " + result : ""))
            source = ""
        }
        onLoaded: CopyDialogParameters.apply(dialog, item, loadParameters)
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

        function open(count, groups, withServerTemplate) {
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
            else
                Fixture.load(count, groups)
            pageLoader.source = "qrc:/Gui/Pages/CopyPage.qml"
            tryVerify(function() { return pageLoader.status === Loader.Ready })
            CopyViewController.selectUserSetById(Fixture.localId(0))
            tryVerify(function() { return pageLoader.item.showSet }, 3000, "a set is shown")
            return pageLoader.item
        }

        function cleanup() {
            synchronizeLoader.active = false
            pageLoader.source = ""
            dialogLoader.source = ""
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
            var page = open(1, 1, true)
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

        function openEdit(count, groups) {
            var page = open(count, groups)
            mouseClick(named(page, "editButton"))
            tryVerify(function() { return page.editingOpen })
            return findAll(page, "editPage", [])[0]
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
    }
}
