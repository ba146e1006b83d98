import QtQuick 2.15
import Style 1.0
import SharedObjects 1.0
import "../CustomComponents"

// The update page: the local updates or the server's descriptions on the left, the chosen
// update's version and release notes on the right, the history list over it on demand.
// Transfers of device software (file type 3) show their dialogs from here.
Rectangle {
    id: page
    objectName: "updatePage"
    color: Style.pageStyle.pageBackgroundColor

    // The collaborators, from the application unless a test hands in its own.
    property var updateController: typeof UpdateViewController !== "undefined" ? UpdateViewController : null
    property var historyController: typeof UpdateHistoryViewController !== "undefined" ? UpdateHistoryViewController : null
    property var loginController: typeof LoginViewController !== "undefined" ? LoginViewController : null
    property var networkService: typeof NetworkService !== "undefined" ? NetworkService : null
    property var localModel: typeof LocalUpdateOverviewList !== "undefined" ? LocalUpdateOverviewList : null
    property var serverModel: typeof ServerUpdateOverviewList !== "undefined" ? ServerUpdateOverviewList : null
    property var historyModel: typeof UpdateHistoryList !== "undefined" ? UpdateHistoryList : null

    readonly property int deviceSoftware: 3
    readonly property int userSet: 1

    property bool historyVisible: false
    property bool serverView: false
    property bool multipleSelection: false
    property bool localListExpanded: true
    property bool serverListExpanded: true
    // The selection is the update (selectedId); currentIndex is only where the shown list holds
    // it, looked up again after every rebuild of the list.
    property int currentIndex: -1
    property string selectedId: ""
    readonly property bool updateSelected: selectedId !== ""
    readonly property bool serverViewOffered: loginController !== null
        && loginController.isAllowedUpdateServerFiletransferWithStk === true && !multipleSelection
    // Called from bindings: reading updateString here makes each of them read the notes
    // again in the new language when it changes.
    function detail(getter) {
        var language = TranslationService.updateString
        if (!updateController || !updateSelected)
            return language
        return language + updateController[getter](selectedId, serverView)
    }

    readonly property var shownModel: serverView ? serverModel : localModel

    function rowOf(id) {
        return id === "" || !shownModel ? -1 : shownModel.indexOf(id)
    }

    function select(row, id, text) {
        currentIndex = row
        selectedId = id
        SharedObjects.selectedUpdateId = id
        SharedObjects.selectedUpdateName = text
        if (updateController) {
            updateController.setRestoreValue("isUpdateSelected", id !== "")
            updateController.setRestoreValue("CurrentIndex", row)
            updateController.setRestoreValue("selectedUpdateId", id)
        }
    }

    // Chooses the update by its id in the shown list, or nothing when that list lacks it.
    function selectById(id) {
        var row = rowOf(id)
        if (row < 0)
            clearSelected()
        else
            select(row, id, shownModel.getText(id))
    }

    // A rebuilt list may hold the chosen update at another row, or no longer hold it.
    function followSelection() {
        if (selectedId !== "" && rowOf(selectedId) !== currentIndex)
            selectById(selectedId)
    }

    function clearSelected() {
        select(-1, "", "")
    }

    function showServerView(on) {
        serverView = on
        clearSelected()
        if (updateController)
            updateController.setRestoreValue("kelvroServerViewUpdatePage", on)
    }

    function setMultipleSelection(on) {
        multipleSelection = on
        clearSelected()
        if (updateController) {
            updateController.clearSelection()
            updateController.setRestoreValue("isUpdateMultipleSelectionActive", on)
        }
    }

    function setHistoryVisible(on) {
        historyVisible = on
        if (updateController)
            updateController.setRestoreValue("updatePageHistoryVisible", on)
    }

    // The server is needed: connected and signed in, or the dialog that says what is missing.
    function serverReady() {
        if (!networkService || networkService.isKelvroServerConnected !== true) {
            dialogLoader.showDialog("ServerConnectionDialog")
            return false
        }
        if (!loginController || loginController.isKelvroM2MConnected !== true) {
            dialogLoader.showDialog("ReloginPromptDialog")
            return false
        }
        return true
    }

    function openServerView() {
        if (serverReady())
            showServerView(true)
    }

    function download() {
        if (serverReady() && updateController)
            updateController.downloadFromServer(selectedId)
    }

    function uploadToGenerator() {
        if (networkService && networkService.isQuilo3Connected === true)
            dialogLoader.showDialog("Quilo3UpdatePageDialog")
        else
            dialogLoader.showDialog("Quilo3ConnectionDialog")
    }

    function transferFailed(canceled) {
        if (canceled)
            dialogLoader.showDialog("InformationDialog", [qsTr("Abbruch") + TranslationService.updateString,
                                                          qsTr("Datentransfer wurde abgebrochen.") + TranslationService.updateString])
        else
            dialogLoader.showDialog("InformationDialog", [qsTr("Fehler") + TranslationService.updateString,
                                                          qsTr("Es ist ein Fehler bei der Datenübertragung aufgetreten.") + TranslationService.updateString])
    }

    Connections {
        target: page.updateController
        ignoreUnknownSignals: true
        // The type is the transfer's while it becomes active and 0 when it ends.
        function onFileUploadIsActiveChanged(type) {
            if (type === page.deviceSoftware || type === page.userSet)
                dialogLoader.showDialog("FileUploadDialog", type)
        }
        function onFileUploadSuccessfullyFinished(type) {
            if (type !== page.deviceSoftware)
                return
            dialogLoader.closeDialog(true)
            dialogLoader.showDialog("UpdateQuilo3UploadDialog")
        }
        function onFileUploadCanceled(type) {
            if (type === page.deviceSoftware)
                page.transferFailed(true)
        }
        function onFileUploadErrorOccured(type) {
            if (type === page.deviceSoftware)
                page.transferFailed(false)
        }
        function onFileDownloadIsActiveChanged(type) {
            if (type === page.deviceSoftware)
                dialogLoader.showDialog("FileDownloadDialog")
        }
        function onFileDownloadSuccessfullyFinished(type) {
            if (type === page.deviceSoftware)
                dialogLoader.closeDialog(true)
        }
        function onFileDownloadCanceled(type) {
            if (type === page.deviceSoftware)
                page.transferFailed(true)
        }
        function onFileDownloadErrorOccured(type) {
            if (type === page.deviceSoftware)
                page.transferFailed(false)
        }
        function onRestoreValues(values) {
            if (values.kelvroServerViewUpdatePage !== undefined)
                page.serverView = values.kelvroServerViewUpdatePage === true
            if (values.isUpdateMultipleSelectionActive !== undefined)
                page.multipleSelection = values.isUpdateMultipleSelectionActive === true
            if (values.updatePageHistoryVisible !== undefined)
                page.historyVisible = values.updatePageHistoryVisible === true
            // The list may have changed since the page was left: the kept update is found
            // again by its id, wherever it now stands.
            if (values.isUpdateSelected === true && values.selectedUpdateId !== undefined)
                page.selectById(values.selectedUpdateId)
            else if (values.isUpdateSelected === false)
                page.clearSelected()
        }
        function onOverviewListsRebuilt() {
            page.followSelection()
        }
    }

    // The server view ends with the server connection.
    Connections {
        target: page.networkService
        ignoreUnknownSignals: true
        function onIsKelvroServerConnectedChanged() {
            if (page.serverView && page.networkService.isKelvroServerConnected !== true)
                page.showServerView(false)
        }
    }

    PageHeader {
        id: header
        anchors { left: parent.left; right: parent.right; top: parent.top }
        rightPart: [
            Row {
                anchors { right: parent.right; rightMargin: 20; verticalCenter: parent.verticalCenter }
                spacing: 30
                InteractiveText {
                    objectName: "localViewButton"
                    visible: page.serverView
                    text: qsTr("Lokal") + TranslationService.updateString
                    onClicked: page.showServerView(false)
                }
                InteractiveText {
                    objectName: "serverViewButton"
                    visible: page.serverViewOffered && !page.serverView
                    text: qsTr("Server") + TranslationService.updateString
                    onClicked: page.openServerView()
                }
            }
        ]
    }

    // Each view's list folds under its own heading; the selection and its details stay.
    FoldingHeader {
        id: listHeading
        objectName: "updateListHeading"
        anchors { left: parent.left; top: header.bottom }
        width: parent.width / 3
        text: qsTr("QUILO 3") + TranslationService.updateString
        expanded: page.serverView ? page.serverListExpanded : page.localListExpanded
        onToggled: function(open) {
            if (page.serverView)
                page.serverListExpanded = open
            else
                page.localListExpanded = open
        }
    }

    StandardList {
        id: list
        objectName: "updateList"
        anchors { left: parent.left; top: listHeading.bottom; bottom: footer.top }
        width: parent.width / 3
        visible: listHeading.expanded
        model: page.shownModel
        currentIndex: page.currentIndex
        delegate: Rectangle {
            readonly property string entryId: listIdRole
            readonly property string entryText: listTextRole
            width: list.width
            height: Style.listItem.height
            color: index === page.currentIndex ? Style.listItem.selectedColor : "transparent"
            Image {
                id: mark
                anchors { right: parent.right; rightMargin: 20; verticalCenter: parent.verticalCenter }
                width: 20
                height: 20
                visible: page.multipleSelection ? true : (page.serverView && listIsDownloadedRole === true)
                source: page.multipleSelection
                        ? (listIsSelectedRole === true ? "qrc:/Resources/Images/UpdateModul/update_yes.png" : "")
                        : "qrc:/Resources/Images/UpdateModul/herunterladen.png"
            }
            StandardText {
                anchors { left: parent.left; leftMargin: 20; right: mark.left; verticalCenter: parent.verticalCenter }
                font.pixelSize: Style.listItemStyle.textSize
                text: listTextRole
            }
            HorizontalLine {
                anchors { left: parent.left; right: parent.right; bottom: parent.bottom }
                color: Style.listItem.separatorColor
            }
            MouseArea {
                anchors.fill: parent
                onClicked: {
                    if (page.multipleSelection && page.updateController)
                        page.updateController.setSelected(listIdRole, listIsSelectedRole === true ? "false" : "true")
                    else
                        page.select(index, listIdRole, listTextRole)
                }
            }
        }
    }

    Column {
        id: details
        objectName: "updateDetails"
        anchors { left: list.right; right: parent.right; top: header.bottom; margins: 20 }
        spacing: 12
        visible: page.updateSelected && !page.multipleSelection
        StandardText {
            objectName: "detailTitle"
            font.pixelSize: Style.textStyle.sizeMedium
            color: Style.textStyle.lightTextColor
            text: qsTr("Gewähltes Software-Update:") + TranslationService.updateString
        }
        StandardText {
            objectName: "detailVersion"
            textBold: true
            text: page.detail("getDetailVersion")
        }
        Repeater {
            model: ["getDetailChange1", "getDetailChange2", "getDetailChange3"]
            StandardText {
                objectName: "detailChange"
                width: details.width
                wrapMode: Text.WordWrap
                elide: Text.ElideNone
                font.pixelSize: Style.textStyle.sizeMedium
                text: page.detail(modelData)
            }
        }
    }

    Rectangle {
        id: footer
        anchors { left: parent.left; right: parent.right; bottom: parent.bottom }
        height: Style.pageStyle.footerHeight
        color: Style.pageStyle.headerColor
        HorizontalLine {
            anchors { left: parent.left; right: parent.right; top: parent.top }
            color: Style.listItem.separatorColor
        }
        Row {
            anchors { left: parent.left; leftMargin: 20; verticalCenter: parent.verticalCenter }
            spacing: 30
            visible: !page.serverView
            InteractiveText {
                objectName: "multipleSelectionButton"
                text: (page.multipleSelection ? qsTr("Abbrechen") : qsTr("Mehrfachauswahl")) + TranslationService.updateString
                onClicked: page.setMultipleSelection(!page.multipleSelection)
            }
            StandardText {
                visible: page.multipleSelection
                font.pixelSize: Style.textStyle.sizeMedium
                text: qsTr("Markierte Vorlagen") + TranslationService.updateString
            }
            InteractiveText {
                objectName: "deleteButton"
                visible: page.multipleSelection
                enabled: page.updateController !== null && page.updateController.anyUpdateSelected === true
                text: qsTr("Löschen") + TranslationService.updateString
                onClicked: page.updateController.deleteSelectedUpdates()
            }
            InteractiveText {
                objectName: "historyButton"
                visible: !page.multipleSelection
                text: qsTr("Historie") + TranslationService.updateString
                onClicked: page.setHistoryVisible(true)
            }
        }
        InteractiveText {
            objectName: "uploadButton"
            anchors { right: parent.right; rightMargin: 20; verticalCenter: parent.verticalCenter }
            visible: !page.serverView && !page.multipleSelection && page.updateSelected
            text: qsTr("AUF QUILO 3 HOCHLADEN") + TranslationService.updateString
            onClicked: page.uploadToGenerator()
        }
        InteractiveText {
            objectName: "downloadButton"
            anchors { right: parent.right; rightMargin: 20; verticalCenter: parent.verticalCenter }
            visible: page.serverView && page.updateSelected
            text: qsTr("HERUNTERLADEN") + TranslationService.updateString
            onClicked: page.download()
        }
    }

    UpdateHistoryPanel {
        id: history
        objectName: "updateHistoryList"
        anchors.fill: parent
        visible: page.historyVisible
        historyController: page.historyController
        model: page.historyModel
        onBack: page.setHistoryVisible(false)
    }
}
