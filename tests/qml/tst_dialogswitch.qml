import QtQuick 2.15
import QtTest 1.15
import "qrc:/Gui/Shared"

// The close-dialog switches with recording stand-ins: one row per
// (dialog, accepted, parameters, result, situation).
TestCase {
    name: "DialogSwitch"

    property var calls: []
    function record(text) { calls.push(text) }

    QtObject {
        id: mainFake
        property int currentPage: 0
        function setCurrentPage(page) { record("setCurrentPage " + page) }
    }
    QtObject {
        id: loginFake
        property bool isAllowedCopyEdit: true
        signal authenticationCanceled()
        onAuthenticationCanceled: record("authenticationCanceled")
        function logoutUser() { record("logoutUser") }
        property bool blocked: false
        function isLoginBlocked() { return blocked }
        function doUserDataMigration(name) { record("doUserDataMigration " + name) }
        signal userDataMigrationFinished(bool wasSkipped)
        onUserDataMigrationFinished: record("userDataMigrationFinished " + wasSkipped)
    }
    QtObject {
        id: copyFake
        property bool modified: false
        function isUserSetModified(id) { record("isUserSetModified " + id); return modified }
        function activateMultiSelection(on) { record("activateMultiSelection " + on) }
        function exitCopyModule() { record("exitCopyModule") }
        function userHasLoggedOut() { record("copy.userHasLoggedOut") }
    }
    QtObject {
        id: mailFormFake
        property bool modified: false
        function checkIfModified() { return modified }
    }
    QtObject { id: contactPageFake; property var mailForm: mailFormFake }
    QtObject {
        id: sharedFake
        property string selectedUserSetId: "1001"
        property string selectedUpdateId: "A.esb"
        property string uploadingUpdateId: ""
    }
    QtObject {
        id: updateFake
        property bool uploadStarts: true
        function uploadToQuilo3(id) { record("uploadToQuilo3 " + id); return uploadStarts }
        function fileUploadDoCancel() { record("fileUploadDoCancel") }
    }
    QtObject {
        id: historyFake
        function setUpdateStatusRole(id, status) { record("setUpdateStatusRole " + id + " " + status) }
    }
    QtObject { id: updatePageFake; property bool historyVisible: false }
    QtObject {
        id: contactFake
        property bool showMailPage: false
        onShowMailPageChanged: record("showMailPage " + showMailPage)
        function setSort(key) { record("setSort " + key) }
        function cancelDataRequest() { record("cancelDataRequest") }
    }
    QtObject {
        id: synchronizeFake
        signal syncTimeout(int cause, int category, string lastFile, int limit)
    }

    DialogSwitch {
        id: dialogSwitch
        mainViewController: mainFake
        loginViewController: loginFake
        copyViewController: copyFake
        updateViewController: updateFake
        updateHistoryViewController: historyFake
        contactViewController: contactFake
        synchronizeService: synchronizeFake
        sharedObjects: sharedFake
        showDialog: function(name, parameters) { record("show " + name + " " + JSON.stringify(parameters)) }
        closeMainWindow: function() { record("closeMainWindow") }
        onUnhandled: record(text)
    }

    function init() {
        calls = []
        dialogSwitch.page = null
        copyFake.modified = false
        loginFake.isAllowedCopyEdit = true
        loginFake.blocked = false
        mailFormFake.modified = false
        contactFake.showMailPage = false
        calls = []
    }

    function test_switch_data() {
        return [
            { tag: "module chosen off the copy page", dialog: "ModuleDialog", accepted: true, p: undefined, r: 4,
              page: 0, modified: false, mail: false,
              calls: ["setCurrentPage 4"] },
            { tag: "module chosen on the copy page, nothing changed", dialog: "ModuleDialog", accepted: true, p: undefined, r: 2,
              page: 3, modified: false, mail: false,
              calls: ["isUserSetModified 1001", "activateMultiSelection false", "exitCopyModule", "setCurrentPage 2"] },
            { tag: "module chosen on the copy page with changes", dialog: "ModuleDialog", accepted: true, p: undefined, r: 2,
              page: 3, modified: true, mail: false,
              calls: ["isUserSetModified 1001", "show SaveCopyChangesDialog [false,2]"] },
            { tag: "module chosen, changes but no edit right", dialog: "ModuleDialog", accepted: true, p: undefined, r: 1,
              page: 3, modified: true, mail: false, noEdit: true,
              calls: ["activateMultiSelection false", "exitCopyModule", "setCurrentPage 1"] },
            { tag: "module chosen on the contact page, empty form", dialog: "ModuleDialog", accepted: true, p: undefined, r: 3,
              page: 2, modified: false, mail: false,
              calls: ["setCurrentPage 3"] },
            { tag: "module chosen on the contact page, text entered", dialog: "ModuleDialog", accepted: true, p: undefined, r: 3,
              page: 2, modified: false, mail: true,
              calls: ["show CancelEditDialog [\"ContactMailPage\",3]"] },
            { tag: "log out off the copy page", dialog: "UserDialog", accepted: true, p: undefined, r: undefined,
              page: 4, modified: true, mail: false,
              calls: ["copy.userHasLoggedOut", "logoutUser"] },
            { tag: "log out on the copy page with changes", dialog: "UserDialog", accepted: true, p: undefined, r: undefined,
              page: 3, modified: true, mail: false,
              calls: ["isUserSetModified 1001", "show SaveCopyChangesDialog [false,0]"] },
            { tag: "web dialog closed by its button", dialog: "HtmlDialog", accepted: false, p: ["Login", "https://idp"], r: true,
              page: 0, modified: false, mail: false,
              calls: ["authenticationCanceled"] },
            { tag: "web dialog closed by the background", dialog: "HtmlDialog", accepted: false, p: ["Help"], r: undefined,
              page: 3, modified: false, mail: false,
              calls: [] },
            { tag: "external link followed", dialog: "ExternalLinkDialog", accepted: true, p: "https://x", r: undefined,
              page: 0, modified: false, mail: false,
              calls: [] },
            { tag: "external link followed while the login is blocked", dialog: "ExternalLinkDialog", accepted: true, p: "https://x", r: undefined,
              page: 0, modified: false, mail: false, blocked: true,
              calls: ["closeMainWindow"] },
            { tag: "external link declined", dialog: "ExternalLinkDialog", accepted: false, p: "https://x", r: undefined,
              page: 0, modified: false, mail: false,
              calls: [] },
            { tag: "external link declined while the login is blocked", dialog: "ExternalLinkDialog", accepted: false, p: "https://x", r: undefined,
              page: 0, modified: false, mail: false, blocked: true,
              calls: ["show NewLoginProcedureDialog undefined"] },
            { tag: "takeover wanted", dialog: "MigrationDialog", accepted: true, p: undefined, r: undefined,
              page: 0, modified: false, mail: false,
              calls: ["show MigrationSelectUserDialog false"] },
            { tag: "takeover declined", dialog: "MigrationDialog", accepted: false, p: undefined, r: undefined,
              page: 0, modified: false, mail: false,
              calls: ["userDataMigrationFinished true"] },
            { tag: "account chosen", dialog: "MigrationSelectUserDialog", accepted: true, p: true, r: "old@demo.test",
              page: 0, modified: false, mail: false,
              calls: ["show MigrationProgressDialog undefined", "doUserDataMigration old@demo.test"] },
            { tag: "account choice cancelled", dialog: "MigrationSelectUserDialog", accepted: false, p: false, r: undefined,
              page: 0, modified: false, mail: false,
              calls: ["userDataMigrationFinished true"] },
            { tag: "message box accepted", dialog: "InformationDialog", accepted: true, p: ["H", "M"], r: undefined,
              page: 0, modified: false, mail: false,
              calls: ["Unhandeld dialog source: InformationDialog"] },
            { tag: "menu closed", dialog: "InfoDialog", accepted: false, p: undefined, r: undefined,
              page: 0, modified: false, mail: false,
              calls: ["Unhandeled dialog source: InfoDialog"] },
            { tag: "contact data collected", dialog: "ContactProgressDialog", accepted: true, p: undefined, r: undefined,
              page: 2, modified: false, mail: false,
              calls: ["showMailPage true"] },
            { tag: "contact data collection cancelled", dialog: "ContactProgressDialog", accepted: false, p: undefined, r: undefined,
              page: 2, modified: false, mail: false,
              calls: ["cancelDataRequest"] },
            { tag: "contact list sorted", dialog: "ContactSortDialog", accepted: true, p: undefined, r: "City",
              page: 2, modified: false, mail: false,
              calls: ["setSort City"] },
            { tag: "mail form left for another module", dialog: "CancelEditDialog", accepted: true, p: ["ContactMailPage", 3], r: undefined,
              page: 2, modified: false, mail: true,
              calls: ["setCurrentPage 3"] },
            { tag: "mail form closed", dialog: "CancelEditDialog", accepted: true, p: "ContactMailPage", r: undefined,
              page: 2, modified: false, mail: true, showMailPage: true,
              calls: ["showMailPage false"] },
            { tag: "edit cancelled elsewhere", dialog: "CancelEditDialog", accepted: true, p: "Unknown", r: undefined,
              page: 3, modified: false, mail: false,
              calls: ["Unhandeld dialog source: CancelEditDialog"] },
            { tag: "module menu rejected", dialog: "ModuleDialog", accepted: false, p: undefined, r: undefined,
              page: 3, modified: true, mail: false,
              calls: ["Unhandeled dialog source: ModuleDialog"] },
            { tag: "update sent to the generator", dialog: "Quilo3UpdatePageDialog", accepted: true, p: undefined, r: undefined,
              page: 4, modified: false, mail: false, uploading: "A.esb",
              calls: ["uploadToQuilo3 A.esb"] },
            { tag: "update refused by the controller", dialog: "Quilo3UpdatePageDialog", accepted: true, p: undefined, r: undefined,
              page: 4, modified: false, mail: false, uploadRefused: true,
              calls: ["uploadToQuilo3 A.esb"] },
            { tag: "update not sent", dialog: "Quilo3UpdatePageDialog", accepted: false, p: undefined, r: undefined,
              page: 4, modified: false, mail: false,
              calls: ["Unhandeled dialog source: Quilo3UpdatePageDialog"] },
            { tag: "history entry corrected", dialog: "UpdateHistoryDialog", accepted: true, p: "17", r: false,
              page: 4, modified: false, mail: false,
              calls: ["setUpdateStatusRole 17 false"] },
            { tag: "upload cancelled", dialog: "FileUploadDialog", accepted: false, p: 3, r: undefined,
              page: 4, modified: false, mail: false,
              calls: ["fileUploadDoCancel"] },
        ]
    }

    function test_switch(data) {
        mainFake.currentPage = data.page
        copyFake.modified = data.modified
        loginFake.isAllowedCopyEdit = !data.noEdit
        loginFake.blocked = data.blocked === true
        mailFormFake.modified = data.mail
        dialogSwitch.page = data.page === 2 ? contactPageFake : (data.page === 4 ? updatePageFake : null)
        contactFake.showMailPage = data.showMailPage === true
        updateFake.uploadStarts = data.uploadRefused !== true
        sharedFake.uploadingUpdateId = ""
        calls = []
        if (data.accepted)
            dialogSwitch.accepted(data.dialog, data.p, data.r)
        else
            dialogSwitch.rejected(data.dialog, data.p, data.r)
        compare(calls, data.calls)
        // Only an upload that started names the update its outcome is recorded for.
        compare(sharedFake.uploadingUpdateId, data.uploading === undefined ? "" : data.uploading)
    }

    // After the outcome of an update is answered, the page shows the history.
    function test_updateOutcomeShowsTheHistory() {
        updatePageFake.historyVisible = false
        mainFake.currentPage = 4
        dialogSwitch.page = updatePageFake
        dialogSwitch.accepted("UpdateQuilo3UploadDialog", undefined, undefined)
        verify(updatePageFake.historyVisible)
        compare(calls, [])
    }

    // The frame shows why a synchronisation run did not complete, with the run's four values.
    function test_syncTimeoutShowsTheErrorDialog() {
        synchronizeFake.syncTimeout(0, 5, "Q3_FW_0815.xml", 0)
        synchronizeFake.syncTimeout(1, 0, "", 0)
        synchronizeFake.syncTimeout(2, 6, "LIST_USERSET_TEMPLATES", 1000)
        compare(calls, ["show SyncErrorDialog [0,5,\"Q3_FW_0815.xml\",0]", "show SyncErrorDialog [1,0,\"\",0]",
                        "show SyncErrorDialog [2,6,\"LIST_USERSET_TEMPLATES\",1000]"])
    }
}
