import QtQuick 2.15
import QtQuick.Controls 2.15
import Style 1.0
import SharedObjects 1.0
import MainViewControllerEnums 1.0
import ExportStatusEnum 1.0
import "../CustomComponents"
import "CopyPage"

// The copy page: the user-set list of the local or the server view on the left, the shown
// set's details on the right, and the edit and program pages above them while they are open.
// Hidden controls are a convenience; the copy controller checks the rights itself.
Rectangle {
    id: page
    objectName: "copyPage"
    color: Style.pageStyle.pageBackgroundColor

    readonly property bool serverView: CopyViewController.serverViewSelected
    readonly property bool transferAllowed: LoginViewController.isAllowedCopyDeviceFiletransfer === true
    readonly property bool editAllowed: LoginViewController.isAllowedCopyEdit === true
    property bool multiSelection: false
    property string shownUserSetId: ""
    property string previousUserSetId: ""
    property bool showSet: false
    // The view whose selection the right part shows: a switch between the local and the
    // server view shows that view's own selection, or the hint when it has none.
    property bool shownForServerView: false
    property bool busy: false
    property bool filtering: false
    property string foundText: ""
    property alias searchText: searchField.text
    property alias searchDelay: searchField.delay
    readonly property bool editingOpen: editLoader.source != "" || programLoader.source != ""

    function openServer() {
        if (!NetworkService.isKelvroServerConnected) {
            dialogLoader.showDialog("ServerConnectionDialog")
        } else if (!LoginViewController.isKelvroM2MConnected) {
            MainViewController.setRestorePage(true)
            dialogLoader.showDialog("ReloginPromptDialog", [MainViewControllerEnums.PAGE_COPY])
        } else {
            CopyViewController.setServerViewSelected(true)
            CopyViewController.setRestoreValue("ServerViewSelected", true)
        }
    }
    function openLocal() {
        CopyViewController.setServerViewSelected(false)
        CopyViewController.setRestoreValue("ServerViewSelected", false)
    }
    function downloadFromGenerator() {
        if (NetworkService.isQuilo3Connected)
            dialogLoader.showDialog("Quilo3DownloadDialog",
                                    [qsTr("Anwenderset von verbundenem QUILO 3 herunterladen?"), "UserSet"])
        else
            dialogLoader.showDialog("Quilo3ConnectionDialog")
    }
    function transfer() {
        if (!showSet)
            return
        if (serverView)
            CopyViewController.kelvroServerDownloadUserSet(shownUserSetId)
        else if (!NetworkService.isQuilo3Connected)
            dialogLoader.showDialog("Quilo3ConnectionDialog")
        else
            dialogLoader.showDialog("Quilo3UserSetUploadDialog", shownUserSetId)
    }
    function setMultiSelection(on) {
        if (on) {
            previousUserSetId = shownUserSetId
            multiSelection = true
            CopyViewController.activateMultiSelection(true)
            return
        }
        multiSelection = false
        CopyViewController.activateMultiSelection(false)
        CopyViewController.resetLocalIndex()
        CopyViewController.selectUserSetById(previousUserSetId)
    }
    function rowClicked(userSetId) {
        if (multiSelection)
            CopyViewController.toggleUserSetMarked(userSetId)
        else
            CopyViewController.selectUserSetById(userSetId)
    }
    function showSelection() {
        if (multiSelection)
            return
        shownForServerView = serverView
        var id = CopyViewController.openSelectedUserSet()
        if (id === undefined || id === null || id === "") {
            shownUserSetId = ""
            showSet = false
            // Nothing is shown: no id of a set that a later run may drop stays behind. The
            // edit and program pages keep theirs while open.
            if (!editingOpen) {
                SharedObjects.selectedUserSetId = ""
                SharedObjects.selectedUserSetBaseName = ""
                SharedObjects.selectedUserSetFileName = ""
                SharedObjects.selectedUserSetQuiloId = ""
            }
            return
        }
        shownUserSetId = id
        SharedObjects.selectedUserSetId = id
        SharedObjects.selectedUserSetBaseName = CopyViewController.getUserSetBasename(id)
        SharedObjects.selectedUserSetFileName = CopyViewController.getUserSetDisplayName(id)
        SharedObjects.selectedUserSetQuiloId = CopyViewController.getUserSetQuilo3SN(id)
        showSet = serverView ? CopyViewController.serverUserSetSelected : CopyViewController.localUserSetSelected
    }
    function openEditPage() {
        if (!showSet || serverView)
            return
        CopyViewController.editStart()
        editLoader.source = "EditPage.qml"
    }
    function openProgramPage(userSetId, groupId, programId) {
        if (serverView)
            return
        CopyViewController.editStart()
        ProgramViewController.processProgramSelection(userSetId, groupId, programId)
        programLoader.source = "ProgrammPage.qml"
    }
    function closeEditPage() { editLoader.source = "" }
    function closeProgramPage() { programLoader.source = "" }
    function exportSelected() {
        if (!CopyViewController.anyUsersetSelected)
            return
        dialogLoader.showDialog("ExportStatusDialog")
        CopyViewController.exportSelectedUserSets(FileSelectorService.getExistingDirectory(qsTr("Zielordner Auswählen")))
        setMultiSelection(false)
    }

    Connections {
        target: CopyViewController
        function onSelectionChanged() { page.showSelection() }
        function onSelectedViewChanged() {
            searchField.text = AllUserSets.filter
            if (page.serverView !== page.shownForServerView)
                page.showSelection()
        }
        function onDeviceBusyChanged(isBusy) {
            // Showing a fetched server set reports "not busy" once more: only the end of a
            // busy state shows the set again, or the two would call each other without end.
            const wasBusy = page.busy
            page.busy = isBusy
            if (wasBusy && !isBusy)
                page.showSelection()
        }
        function onDownloadTimedOut() {
            page.busy = false
            dialogLoader.showDialog("InformationDialog", [qsTr("Fehler"), qsTr("Es ist ein Fehler bei der Datenübertragung aufgetreten.")])
        }
        function onDownloadFailed() {
            page.busy = false
            dialogLoader.showDialog("InformationDialog", [qsTr("Fehler"), qsTr("Es ist ein Fehler bei der Datenübertragung aufgetreten.")])
        }
        function onSaveUserSetFinished(saved) {
            if (!saved)
                dialogLoader.showDialog("InformationDialog", [qsTr("Fehler"), qsTr("Das Anwenderset konnte nicht gespeichert werden. Ihre Änderungen sind erhalten geblieben.")])
        }
    }
    Connections {
        target: AllUserSets
        // The list's filter text may change without the page (the list's own reset before a
        // synchronisation): the field shows the text the rows are filtered by.
        function onSelectedViewChanged() {
            searchField.text = AllUserSets.filter
            if (searchField.text === "")
                page.foundText = ""
        }
        function onThreadStarted() { page.filtering = true }
        function onThreadFinished() { page.filtering = false }
        function onRowCountChanged(count) {
            if (searchField.text === "")
                return
            page.foundText = String(AllUserSets.visibleCount - AllUserSets.headerCount)
            foundTimer.restart()
        }
    }
    Connections {
        target: NetworkService
        function onIsKelvroServerConnectedChanged() {
            if (!NetworkService.isKelvroServerConnected && page.serverView)
                CopyViewController.onKelvroServerDisconnected()
        }
    }
    Connections {
        target: typeof UpdateViewController !== "undefined" ? UpdateViewController : null
        ignoreUnknownSignals: true
        function onFileUploadCanceled(type) {
            if (type === 1)
                dialogLoader.showDialog("InformationDialog", [qsTr("Abbruch"), qsTr("Datentransfer wurde abgebrochen.")])
        }
        function onFileUploadErrorOccured(type) {
            if (type === 1)
                dialogLoader.showDialog("InformationDialog", [qsTr("Fehler"), qsTr("Es ist ein Fehler bei der Datenübertragung aufgetreten.")])
        }
    }
    Timer { id: foundTimer; interval: 3000; onTriggered: page.foundText = "" }
    Component.onCompleted: showSelection()

    // Left column.
    Rectangle {
        id: left
        anchors { left: parent.left; top: parent.top; bottom: parent.bottom }
        width: parent.width / 3
        color: Style.pageStyle.backgroundColor
        Column {
            id: entries
            anchors { left: parent.left; right: parent.right; top: parent.top; margins: 10 }
            spacing: 6
            Row {
                spacing: 16
                height: 36
                InteractiveText {
                    objectName: "serverEntry"
                    visible: page.transferAllowed && !page.multiSelection
                    enabled: !page.serverView
                    color: enabled ? Style.buttonStyle.textColor : Style.textStyle.textColor
                    text: qsTr("Server") + TranslationService.updateString
                    onClicked: page.openServer()
                }
                InteractiveText {
                    objectName: "localEntry"
                    enabled: page.serverView
                    color: enabled ? Style.buttonStyle.textColor : Style.textStyle.textColor
                    text: qsTr("Lokal") + TranslationService.updateString
                    onClicked: page.openLocal()
                }
                InteractiveText {
                    objectName: "quilo3Entry"
                    visible: page.transferAllowed
                    text: qsTr("QUILO 3") + TranslationService.updateString
                    onClicked: page.downloadFromGenerator()
                }
            }
            SearchField {
                id: searchField
                width: parent.width
            }
            // The count of the last search, for a while; its line is kept while empty, so the
            // list below neither loses a row to it nor changes its height.
            Item {
                width: parent.width
                height: foundLabel.implicitHeight
                StandardText {
                    id: foundLabel
                    objectName: "foundText"
                    anchors.horizontalCenter: parent.horizontalCenter
                    visible: page.foundText !== ""
                    font.pixelSize: Style.textStyle.sizeSmall
                    text: qsTr("Gefunden: ") + page.foundText + TranslationService.updateString
                }
            }
        }
        UserSetList {
            id: list
            objectName: "userSetList"
            anchors { left: parent.left; right: parent.right; top: entries.bottom; bottom: listMenu.top; margins: 10 }
            visible: !page.filtering
            onRowClicked: page.rowClicked(userSetId)
            onHeaderClicked: CopyViewController.selectUserSetById(headerId)
        }
        Column {
            anchors.centerIn: list
            visible: page.filtering
            BusyIndicator { anchors.horizontalCenter: parent.horizontalCenter; running: page.filtering }
            StandardText { text: qsTr("Filter anwenden...") + TranslationService.updateString }
        }
        Row {
            id: listMenu
            anchors { left: parent.left; right: parent.right; bottom: parent.bottom; margins: 10 }
            height: 36
            spacing: 16
            InteractiveText {
                objectName: "importEntry"
                visible: !page.serverView && LoginViewController.isAllowedCopyImportExport === true && !page.multiSelection
                text: qsTr("Importieren") + TranslationService.updateString
                onClicked: CopyViewController.importUserSet(FileSelectorService.getExistingFile(qsTr("Anwenderset Importieren")))
            }
            InteractiveText {
                objectName: "multiSelectionEntry"
                visible: !page.serverView && page.editAllowed
                text: (page.multiSelection ? qsTr("Abbrechen") : qsTr("Mehrfachauswahl")) + TranslationService.updateString
                onClicked: page.setMultiSelection(!page.multiSelection)
            }
        }
    }

    // Right part: the shown set, the multiple-selection panel or the hint.
    Item {
        id: right
        anchors { left: left.right; right: parent.right; top: parent.top; bottom: parent.bottom; margins: 14 }

        StandardText {
            objectName: "selectHint"
            anchors.centerIn: parent
            width: parent.width * 0.8
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
            visible: !page.showSet && !page.multiSelection
            text: (page.serverView ? qsTr("Wählen Sie links ein Anwenderset aus, das Sie ansehen oder herunterladen möchten.")
                                   : qsTr("Wählen Sie links ein Anwenderset aus, das Sie ansehen, bearbeiten oder auf ein QUILO 3 Gerät hochladen möchten."))
                  + TranslationService.updateString
        }

        Column {
            id: multiPanel
            objectName: "multiSelectionPanel"
            anchors.centerIn: parent
            spacing: 20
            visible: page.multiSelection
            StandardText { textBold: true; text: qsTr("Markierte Vorlagen") + TranslationService.updateString }
            Row {
                spacing: 30
                InteractiveText {
                    objectName: "deleteSelected"
                    enabled: CopyViewController.anyUsersetSelected
                    color: enabled ? Style.buttonStyle.textColor : Style.buttonStyle.disabledTextColor
                    text: qsTr("Löschen") + TranslationService.updateString
                    onClicked: {
                        if (!CopyViewController.anyUsersetSelected)
                            return
                        CopyViewController.deleteSelectedUserSets()
                        page.setMultiSelection(false)
                    }
                }
                InteractiveText {
                    objectName: "exportSelected"
                    enabled: CopyViewController.anyUsersetSelected
                    color: enabled ? Style.buttonStyle.textColor : Style.buttonStyle.disabledTextColor
                    text: qsTr("Exportieren") + TranslationService.updateString
                    onClicked: page.exportSelected()
                }
            }
        }

        Item {
            id: details
            objectName: "userSetDetails"
            anchors.fill: parent
            visible: page.showSet && !page.multiSelection && !page.busy
            StandardText {
                id: setName
                objectName: "shownSetName"
                anchors { left: parent.left; top: parent.top }
                textBold: true
                font.pixelSize: Style.textStyle.sizeLarge
                text: SharedObjects.selectedUserSetFileName
            }
            StandardText {
                id: deviceLine
                objectName: "deviceLine"
                anchors { left: parent.left; top: setName.bottom; topMargin: 4 }
                font.pixelSize: Style.textStyle.sizeSmall
                text: (page.shownUserSetId !== "" && CopyViewController.hasValidSerialNumber(page.shownUserSetId)
                       ? qsTr("QUILO 3, S/N: %1 - SW: %2").arg(CopyViewController.getSerialNumberById(page.shownUserSetId))
                                                          .arg(CopyViewController.getSoftwareRevById(page.shownUserSetId))
                       : "") + TranslationService.updateString
            }
            Flickable {
                anchors { left: parent.left; right: parent.right; top: deviceLine.bottom; bottom: buttons.top; topMargin: 10; bottomMargin: 10 }
                contentHeight: detailColumn.height
                clip: true
                Column {
                    id: detailColumn
                    width: parent.width
                    spacing: 6
                    StandardText { textBold: true; text: qsTr("QUILO 3 SETUP") + TranslationService.updateString }
                    Repeater {
                        model: SetupModel
                        Row {
                            objectName: "setupEntry"
                            spacing: 6
                            Image {
                                objectName: "setupSwitch"
                                width: 18; height: 18
                                anchors.verticalCenter: parent.verticalCenter
                                source: "qrc:/Resources/Images/CopyModul/" + (model.listIsSelectedRole ? "checkbox_ein.png" : "checkbox_aus.png")
                            }
                            StandardText { font.pixelSize: Style.textStyle.sizeSmall; text: model.listTextRole }
                        }
                    }
                    StandardText { textBold: true; text: qsTr("HARDWARE") + TranslationService.updateString }
                    StandardText { visible: instrumentRepeater.count > 0; text: qsTr("Instrumente") + TranslationService.updateString }
                    Repeater {
                        id: instrumentRepeater
                        model: InstrumentsModel
                        StandardText { x: 12; font.pixelSize: Style.textStyle.sizeSmall; text: model.listTextRole }
                    }
                    StandardText { visible: hardwareRepeater.count > 0; text: qsTr("Zubehör") + TranslationService.updateString }
                    Repeater {
                        id: hardwareRepeater
                        model: HardwareModel
                        StandardText { x: 12; font.pixelSize: Style.textStyle.sizeSmall; text: model.listTextRole }
                    }
                    Repeater {
                        objectName: "groupRepeater"
                        model: ProgramPackagesModel
                        Column {
                            readonly property string groupId: model.listIdRole
                            width: detailColumn.width
                            Row {
                                spacing: 6
                                Image { objectName: "groupPictogram"; width: 24; height: 24; source: model.listImageSourceRole }
                                StandardText { textBold: true; text: model.listTextRole }
                            }
                            Repeater {
                                model: CopyViewController.getProgramsForPackage(page.shownUserSetId, parent.groupId)
                                InteractiveText {
                                    objectName: "programEntry"
                                    x: 30
                                    textBold: false
                                    enabled: !page.serverView
                                    color: enabled ? Style.buttonStyle.textColor : Style.textStyle.textColor
                                    text: model.listTextRole
                                    onClicked: page.openProgramPage(page.shownUserSetId, parent.groupId, model.listIdRole)
                                }
                            }
                        }
                    }
                }
            }
            Row {
                id: buttons
                anchors { right: parent.right; bottom: parent.bottom }
                height: 40
                spacing: 30
                InteractiveText {
                    objectName: "editButton"
                    visible: !page.serverView && page.editAllowed
                    text: qsTr("Bearbeiten") + TranslationService.updateString
                    onClicked: page.openEditPage()
                }
                InteractiveText {
                    objectName: "transferButton"
                    visible: page.transferAllowed
                    text: (page.serverView ? qsTr("HERUNTERLADEN") : qsTr("AUF QUILO 3 HOCHLADEN")) + TranslationService.updateString
                    onClicked: page.transfer()
                }
            }
        }
    }

    // Drawn above every item of the window: it gives way while a dialog is shown, so that
    // the dialog can be read and answered.
    Popup {
        objectName: "busyPopup"
        anchors.centerIn: parent
        modal: true
        closePolicy: Popup.NoAutoClose
        visible: page.busy && !dialogLoader.item
        BusyIndicator { running: page.busy }
    }

    Loader {
        id: editLoader
        objectName: "editLoader"
        anchors.fill: parent
        onLoaded: item.closePage = page.closeEditPage
        property var openProgram: page.openProgramPage
    }
    Loader {
        id: programLoader
        objectName: "programLoader"
        anchors.fill: parent
        onLoaded: item.closePage = page.closeProgramPage
    }
}
