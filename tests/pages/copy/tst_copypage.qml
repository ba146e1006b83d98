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

        function open(count, groups) {
            dialogLoader.source = ""
            dialogLoader.closed = []
            root.shown = []
            pageLoader.source = ""
            LoginViewController.isAllowedCopyEdit = true
            LoginViewController.isAllowedCopyDeviceFiletransfer = true
            LoginViewController.isAllowedCopyImportExport = true
            NetworkService.isQuilo3Connected = false
            Fixture.load(count, groups)
            pageLoader.source = "qrc:/Gui/Pages/CopyPage.qml"
            tryVerify(function() { return pageLoader.status === Loader.Ready })
            CopyViewController.selectUserSetById(Fixture.localId(0))
            tryVerify(function() { return pageLoader.item.showSet }, 3000, "a set is shown")
            return pageLoader.item
        }

        function cleanup() {
            root.switchDialogs = false
            pageLoader.source = ""
            dialogLoader.source = ""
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
    }
}
