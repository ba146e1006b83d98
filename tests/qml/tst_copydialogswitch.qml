import QtQuick 2.15
import QtTest 1.15
import "qrc:/Gui/Shared"

// The copy module's rows of the close-dialog switches as one table:
// dialog x accepted x parameters (x situation) -> calls.
TestCase {
    name: "CopyDialogSwitch"

    property var calls: []
    function record(text) { calls.push(text) }

    QtObject {
        id: mainFake
        property int currentPage: 3
        function setCurrentPage(page) { record("setCurrentPage " + page) }
        function setCurrentPageAsInt(page) { record("setCurrentPageAsInt " + page) }
    }
    QtObject {
        id: loginFake
        property bool isAllowedCopyEdit: true
        function logoutUser() { record("logoutUser") }
    }
    QtObject {
        id: copyFake
        property bool exists: false
        // The outcome the next save reports; null leaves it pending.
        property var saveOutcome: true
        signal saveUserSetFinished(bool saved)
        function isUserSetModified(id) { return false }
        function exitEditMode(restore) { record("exitEditMode " + restore) }
        function saveUserSet(id, name) {
            record("saveUserSet " + id + " " + name)
            if (saveOutcome !== null)
                saveUserSetFinished(saveOutcome)
        }
        function userTemplateFileAlreadyExistsForCurrentUser(name) { return exists }
        function resetStackView() { record("resetStackView") }
        function addEditViewToStackView() { record("addEditViewToStackView") }
        function resetLocalIndex() { record("resetLocalIndex") }
        function restoreUserSet(id) { record("restoreUserSet " + id) }
        function quilo3DownloadUserSet() { record("quilo3DownloadUserSet") }
        function userHasLoggedOut() { record("copy.userHasLoggedOut") }
    }
    QtObject { id: programFake; function userHasLoggedOut() { record("program.userHasLoggedOut") } }
    QtObject { id: menubarFake; function sync() { record("sync") } }
    QtObject { id: listFake; function resetFilter() { record("resetFilter") } }
    QtObject {
        id: pageFake
        function closeEditPage() { record("closeEditPage") }
        function closeProgramPage() { record("closeProgramPage") }
    }
    QtObject { id: sharedFake; property string selectedUserSetId: "1001" }

    DialogSwitch {
        id: dialogSwitch
        mainViewController: mainFake
        loginViewController: loginFake
        copyViewController: copyFake
        programViewController: programFake
        menubarViewController: menubarFake
        allUserSets: listFake
        sharedObjects: sharedFake
        page: pageFake
        pageLogin: 0
        pageCopy: 3
        closeApp: 5
        actionSynchronize: 0
        showDialog: function(name, parameters) { record("show " + name + " " + JSON.stringify(parameters)) }
        closeMainWindow: function() { record("closeMainWindow") }
        keepMainWindow: function() { record("keepMainWindow") }
        onUnhandled: record(text)
    }

    function init() {
        calls = []
        copyFake.exists = false
        copyFake.saveOutcome = true
        mainFake.currentPage = 3
    }

    function test_rows_data() {
        var rebuild = ["setCurrentPageAsInt 66", "setCurrentPage 3"]
        var sync = ["resetFilter", "exitEditMode true", "resetLocalIndex", "sync", "closeEditPage", "closeProgramPage"]
        return [
            { tag: "cancel edit page", dialog: "CancelEditDialog", accepted: true, p: "EditProgramPackagePage",
              calls: ["exitEditMode true"].concat(rebuild, ["closeEditPage"]) },
            { tag: "cancel program page", dialog: "CancelEditDialog", accepted: true, p: "ProgrammPage",
              calls: ["resetStackView", "addEditViewToStackView", "exitEditMode true"].concat(rebuild, ["closeProgramPage"]) },
            { tag: "cancel mail form", dialog: "CancelEditDialog", accepted: true, p: ["ContactMailPage", 4],
              calls: ["setCurrentPage 4"] },
            { tag: "save question: save", dialog: "SaveCopyChangesDialog", accepted: true, p: [false, 0],
              calls: ["show SaveUserSetDialog [false,0]"] },
            { tag: "save question: not at logout", dialog: "SaveCopyChangesDialog", accepted: false, p: [false, 0],
              calls: ["program.userHasLoggedOut", "copy.userHasLoggedOut", "logoutUser"] },
            { tag: "save question: not at close", dialog: "SaveCopyChangesDialog", accepted: false, p: [false, 5],
              calls: ["closeMainWindow"] },
            { tag: "save question: not before synchronising", dialog: "SaveCopyChangesDialog", accepted: false, p: [false, 3, 0],
              calls: sync },
            { tag: "save question: not, staying on copy", dialog: "SaveCopyChangesDialog", accepted: false, p: [false, 3],
              calls: ["exitEditMode true", "setCurrentPage 3"] },
            { tag: "save question: not, another module", dialog: "SaveCopyChangesDialog", accepted: false, p: [false, 4],
              calls: ["exitEditMode true", "restoreUserSet 1001", "setCurrentPage 4"] },
            { tag: "name given, new", dialog: "SaveUserSetDialog", accepted: true, p: [true, 3], r: "Demo",
              calls: ["saveUserSet 1001 Demo", "exitEditMode false", "resetStackView", "exitEditMode false"].concat(rebuild) },
            { tag: "name given, exists", dialog: "SaveUserSetDialog", accepted: true, p: [true, 3], r: "Demo", exists: true,
              calls: ["show OverwriteUserSetDialog [\"Demo\",3,null]"] },
            { tag: "name given before synchronising, exists", dialog: "SaveUserSetDialog", accepted: true, p: [false, 3, 0],
              r: "Demo", exists: true, calls: ["show OverwriteUserSetDialog [\"Demo\",3,0]"] },
            { tag: "name given before synchronising", dialog: "SaveUserSetDialog", accepted: true, p: [false, 3, 0], r: "Demo",
              calls: ["saveUserSet 1001 Demo", "exitEditMode false", "resetFilter", "resetLocalIndex", "sync",
                      "resetStackView", "exitEditMode false"].concat(rebuild) },
            { tag: "name given at logout", dialog: "SaveUserSetDialog", accepted: true, p: [false, 0], r: "Demo",
              calls: ["saveUserSet 1001 Demo", "exitEditMode false", "logoutUser"] },
            { tag: "name given at close", dialog: "SaveUserSetDialog", accepted: true, p: [false, 5], r: "Demo",
              calls: ["saveUserSet 1001 Demo", "exitEditMode false", "closeMainWindow"] },
            { tag: "name given, another module", dialog: "SaveUserSetDialog", accepted: true, p: [false, 4], r: "Demo",
              calls: ["saveUserSet 1001 Demo", "exitEditMode false", "setCurrentPageAsInt 66", "setCurrentPage 4"] },
            { tag: "overwrite", dialog: "OverwriteUserSetDialog", accepted: true, p: ["Demo", 3],
              calls: ["saveUserSet 1001 Demo", "exitEditMode false", "resetStackView", "exitEditMode false"].concat(rebuild) },
            { tag: "overwrite before synchronising", dialog: "OverwriteUserSetDialog", accepted: true, p: ["Demo", 3, 0],
              calls: ["saveUserSet 1001 Demo", "exitEditMode false", "resetFilter", "resetLocalIndex", "sync",
                      "resetStackView", "exitEditMode false"].concat(rebuild) },
            { tag: "overwrite at logout", dialog: "OverwriteUserSetDialog", accepted: true, p: ["Demo", 0],
              calls: ["saveUserSet 1001 Demo", "exitEditMode false", "logoutUser"] },
            { tag: "no overwrite", dialog: "OverwriteUserSetDialog", accepted: false, p: ["Demo", 3],
              calls: ["show SaveUserSetDialog [true,3,null,\"Demo\"]"] },
            { tag: "no overwrite before synchronising", dialog: "OverwriteUserSetDialog", accepted: false, p: ["Demo", 3, 0],
              calls: ["show SaveUserSetDialog [true,3,0,\"Demo\"]"] },
            // Cancelling the name keeps the edits, whoever asked for it.
            { tag: "name cancelled at logout", dialog: "SaveUserSetDialog", accepted: false, p: [false, 0],
              calls: ["keepMainWindow"] },
            { tag: "name cancelled at close", dialog: "SaveUserSetDialog", accepted: false, p: [false, 5],
              calls: ["keepMainWindow"] },
            { tag: "name cancelled before synchronising", dialog: "SaveUserSetDialog", accepted: false, p: [false, 3, 0],
              calls: ["keepMainWindow"] },
            { tag: "name cancelled, another module", dialog: "SaveUserSetDialog", accepted: false, p: [false, 4],
              calls: ["keepMainWindow"] },
            { tag: "name cancelled, same page", dialog: "SaveUserSetDialog", accepted: false, p: [true, 3],
              calls: ["keepMainWindow"] },
            { tag: "generator set fetched", dialog: "Quilo3DownloadDialog", accepted: true, p: ["?", "UserSet"],
              calls: ["quilo3DownloadUserSet"] },
            { tag: "generator fetch declined", dialog: "Quilo3DownloadDialog", accepted: false, p: ["?", "UserSet"],
              calls: ["Unhandeled dialog source: Quilo3DownloadDialog"] },
        ]
    }

    // A failed save goes nowhere: no logout, no closing, no page change; a save that has not
    // answered yet holds everything back until it does.
    function test_failedSave_data() {
        return [
            { tag: "edit page", dialog: "SaveUserSetDialog", p: [true, 3], r: "Demo" },
            { tag: "overwrite", dialog: "OverwriteUserSetDialog", p: ["Demo", 3] },
            { tag: "before synchronising", dialog: "SaveUserSetDialog", p: [false, 3, 0], r: "Demo" },
            { tag: "at logout", dialog: "SaveUserSetDialog", p: [false, 0], r: "Demo" },
            { tag: "at close", dialog: "SaveUserSetDialog", p: [false, 5], r: "Demo" },
            { tag: "another module", dialog: "SaveUserSetDialog", p: [false, 4], r: "Demo" },
        ]
    }

    function test_failedSave(data) {
        copyFake.saveOutcome = false
        dialogSwitch.accepted(data.dialog, data.p, data.r)
        compare(calls, ["saveUserSet 1001 Demo"])
    }

    function test_lateOutcome() {
        copyFake.saveOutcome = null
        dialogSwitch.accepted("SaveUserSetDialog", [false, 0], "Demo")
        compare(calls, ["saveUserSet 1001 Demo"])
        copyFake.saveUserSetFinished(true)
        compare(calls, ["saveUserSet 1001 Demo", "exitEditMode false", "logoutUser"])
        // An outcome nobody waits for changes nothing.
        copyFake.saveUserSetFinished(true)
        compare(calls.length, 3)
    }

    function test_rows(data) {
        copyFake.exists = data.exists === true
        if (data.accepted)
            dialogSwitch.accepted(data.dialog, data.p, data.r)
        else
            dialogSwitch.rejected(data.dialog, data.p, data.r)
        compare(calls, data.calls)
    }
}
