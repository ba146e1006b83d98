import QtQuick 2.15
import QtQuick.Controls 2.15
import Style 1.0
import "../CustomComponents"

// The chronicle page: the user's chronicle files by generator, the selected event file's
// events or totals file's lines, import, export, deletion and the filters.
Rectangle {
    id: page
    objectName: "chronoPage"
    color: Style.pageStyle.pageBackgroundColor

    property var controller: typeof ChronoViewController !== "undefined" ? ChronoViewController : null
    property var service: controller ? controller.fileService : null
    property var network: typeof NetworkService !== "undefined" ? NetworkService : null
    property var fileSelector: typeof FileSelectorService !== "undefined" ? FileSelectorService : null
    // showDialog(name, parameters) of the main window's dialog loader.
    property var showDialog: typeof dialogLoader !== "undefined" ? dialogLoader.showDialog : null
    // Which view is shown: the totals file's lines or the event list. The controller keeps
    // the view last chosen while another module is shown.
    property bool fixSelected: controller ? controller.fixSelected : true
    // How long the inputs wait for more typing before the filter is set.
    property int inputDelay: 1000
    // Generator folders whose rows are folded away.
    property var closedSections: ({})
    property int sectionRevision: 0
    property var fixLines: service && service.fixData ? service.fixData.fixDataStringList : []

    readonly property string shownFile: service ? (fixSelected ? service.selectedFixFile : service.selectedFlexFile) : ""

    function openAllSections() {
        closedSections = ({})
        sectionRevision++
    }

    function toggleSection(name) {
        closedSections[name] = !(closedSections[name] === true)
        sectionRevision++
    }

    function selectEntry(entry) {
        if (!service || !entry)
            return
        var fix = entry.fileSuffix === "fix"
        if (fix)
            service.setSelectedFixFile(entry.absoluteFilePath)
        else
            service.setSelectedFlexFile(entry.absoluteFilePath)
        controller.fixSelected = fix
        controller.setRestoreValue("isFixSelected", fix)
    }

    function applyRestore(values) {
        if (values["isFixSelected"] !== undefined)
            controller.fixSelected = values["isFixSelected"] === true || values["isFixSelected"] === "true"
        if (values["DatumInput"] !== undefined)
            dateInput.text = values["DatumInput"]
        if (values["DescriptionInput"] !== undefined)
            descriptionInput.text = values["DescriptionInput"]
        if (flexLoader.item)
            flexLoader.item.restore(values)
        else
            pendingRestore = values
    }
    property var pendingRestore: null

    // The inputs show the filters the list is filtered by: the service keeps them while the
    // page is away (another module, a sign-out clears them).
    Component.onCompleted: {
        if (!service)
            return
        dateInput.text = service.flexDataDateFilter
        descriptionInput.text = service.flexDataDescriptionFilter
    }

    property int eventCount: service && service.flexData ? service.flexData.rowCount() : 0
    Connections {
        target: page.service
        function onFixDataChanged() { page.fixLines = page.service.fixData.fixDataStringList }
    }
    Connections {
        target: page.service ? page.service.flexData : null
        function onModelReset() { page.eventCount = page.service.flexData.rowCount() }
        function onRowsRemoved() { page.eventCount = page.service.flexData.rowCount() }
    }
    Connections {
        target: page.controller
        function onRestoreValues(values) { page.applyRestore(values) }
        function onDataRequestChanged() { page.openAllSections() }
        // An import or a download filed and selected a file, and the controller shows its
        // view: kept for a reset, as a click keeps it.
        function onFiledFileSelected(fixFile) {
            page.controller.setRestoreValue("isFixSelected", fixFile)
        }
        // Replaces the wait dialog: the request has ended.
        function onDataRequestFailed() {
            if (page.showDialog)
                page.showDialog("InformationDialog", [qsTr("Fehler") + TranslationService.updateString,
                                                      qsTr("Es ist ein Fehler bei der Datenübertragung aufgetreten.") + TranslationService.updateString])
        }
        // The generator went away during the request, which has ended: replaces the wait dialog.
        function onDataRequestAborted() {
            if (page.showDialog)
                page.showDialog("InformationDialog", [qsTr("Abbruch") + TranslationService.updateString,
                                                      qsTr("Datentransfer wurde abgebrochen.") + TranslationService.updateString])
        }
        function onImportFailed() {
            if (page.showDialog)
                page.showDialog("InformationDialog", [qsTr("Fehler") + TranslationService.updateString,
                                                      qsTr("Die Datei konnte nicht importiert werden.") + TranslationService.updateString])
        }
    }
    Connections {
        target: page.controller ? page.controller.folderModel : null
        function onModelReset() { page.openAllSections() }
    }

    PageHeader {
        id: header
        anchors { left: parent.left; right: parent.right; top: parent.top }
        leftPart: Row {
            anchors { left: parent.left; leftMargin: 16; verticalCenter: parent.verticalCenter }
            spacing: 24
            StandardText {
                text: qsTr("Lokal") + TranslationService.updateString
            }
            InteractiveText {
                objectName: "quilo3Button"
                text: "QUILO 3"
                onClicked: {
                    if (!page.showDialog)
                        return
                    if (page.network && page.network.isQuilo3Connected)
                        page.showDialog("Quilo3DownloadDialog",
                                        [qsTr("Chrono-Dateien von verbundenem QUILO 3 herunterladen?") + TranslationService.updateString, "Chrono"])
                    else
                        page.showDialog("Quilo3ConnectionDialog")
                }
            }
        }
        rightPart: StandardText {
            anchors { left: parent.left; leftMargin: 16; verticalCenter: parent.verticalCenter }
            visible: page.shownFile !== ""
            textBold: true
            text: (page.fixSelected ? qsTr("Fix") : qsTr("Flex")) + TranslationService.updateString
        }
    }

    // Left: the folders and their files, then import, export and delete.
    Rectangle {
        id: leftColumn
        anchors { left: parent.left; top: header.bottom; bottom: parent.bottom }
        width: parent.width / 3
        color: Style.pageStyle.backgroundColor

        StandardList {
            id: folders
            objectName: "folderList"
            anchors { left: parent.left; right: parent.right; top: parent.top; bottom: leftButtons.top }
            model: page.controller ? page.controller.folderModel : null
            section.property: "name"
            section.delegate: Rectangle {
                width: ListView.view.width
                height: 40
                color: Style.pageStyle.headerColor
                readonly property bool open: (page.sectionRevision, page.closedSections[section] !== true)
                Image {
                    id: arrow
                    anchors { left: parent.left; leftMargin: 8; verticalCenter: parent.verticalCenter }
                    width: 20
                    height: 20
                    source: "qrc:/Resources/Images/sectionArrow.png"
                    rotation: parent.open ? 90 : 0
                    Behavior on rotation { NumberAnimation { duration: 100 } }
                }
                StandardText {
                    anchors { left: arrow.right; leftMargin: 8; right: parent.right; verticalCenter: parent.verticalCenter }
                    textBold: true
                    font.pixelSize: Style.textStyle.sizeMedium
                    text: section
                }
                MouseArea {
                    anchors.fill: parent
                    onClicked: page.toggleSection(section)
                }
            }
            delegate: Rectangle {
                objectName: "fileRow"
                readonly property bool open: (page.sectionRevision, page.closedSections[name] !== true)
                readonly property bool selected: entry !== null && entry.absoluteFilePath === page.shownFile
                width: ListView.view.width - Style.scrollBars.widthMedium
                height: open ? 40 : 0
                visible: open
                clip: true
                color: selected ? Style.listItem.selectedColor : "transparent"
                StandardText {
                    anchors { left: parent.left; leftMargin: 36; right: parent.right; verticalCenter: parent.verticalCenter }
                    font.pixelSize: Style.textStyle.sizeSmall
                    text: entry ? entry.fileName + " (" + entry.fileSuffix + ")" : ""
                }
                MouseArea {
                    anchors.fill: parent
                    onClicked: page.selectEntry(entry)
                }
            }
        }

        Column {
            id: leftButtons
            anchors { left: parent.left; right: parent.right; bottom: parent.bottom; margins: 16 }
            spacing: 14
            InteractiveText {
                objectName: "importButton"
                visible: Qt.platform.os !== "ios"
                text: qsTr("Importieren") + TranslationService.updateString
                onClicked: {
                    if (!page.fileSelector || !page.controller)
                        return
                    var path = page.fileSelector.getChronoFiles(qsTr("Chrono-Daten Importieren"))
                    if (page.controller.importChronoFile(path))
                        page.openAllSections()
                }
            }
            InteractiveText {
                objectName: "exportButton"
                // Exports the shown file's folder: without a shown file there is none.
                visible: Qt.platform.os !== "ios" && page.shownFile !== ""
                text: qsTr("Exportieren") + TranslationService.updateString
                onClicked: {
                    var file = page.shownFile
                    var folder = file.substring(0, file.lastIndexOf("/"))
                    if (page.showDialog)
                        page.showDialog("ExportStatusDialog")
                    var destination = page.fileSelector ? page.fileSelector.getDirectory(qsTr("Chrono-Daten exportieren")) : ""
                    page.controller.compressDirectory(folder, destination)
                }
            }
            InteractiveText {
                objectName: "deleteButton"
                visible: page.shownFile !== ""
                text: qsTr("Lösche Datei") + TranslationService.updateString
                onClicked: page.controller.deleteFile(page.shownFile)
            }
        }
    }

    // Right: the events or the totals, below them the inputs of the event view.
    Rectangle {
        id: rightUpper
        anchors { left: leftColumn.right; right: parent.right; top: header.bottom; bottom: rightLower.top }
        color: "#2b2b2b"

        Loader {
            id: flexLoader
            objectName: "flexLoader"
            anchors.fill: parent
            active: !page.fixSelected && page.service !== null && page.service.selectedFlexFile !== ""
            sourceComponent: ChronoFlexList {
                service: page.service
                controller: page.controller
            }
            onLoaded: {
                if (page.pendingRestore) {
                    item.restore(page.pendingRestore)
                    page.pendingRestore = null
                }
            }
        }

        // A failed parse leaves the list empty: say why.
        StandardText {
            objectName: "flexProblem"
            anchors { left: parent.left; right: parent.right; verticalCenter: parent.verticalCenter; margins: 24 }
            visible: !page.fixSelected && page.service !== null && page.service.selectedFlexFile !== ""
                     && page.service.flexParseFailed
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
            color: "lightgrey"
            text: qsTr("Die Ereignisdatei konnte nicht gelesen werden: zu wenig Speicher.")
                  + TranslationService.updateString
        }

        StandardList {
            objectName: "fixList"
            anchors { fill: parent; margins: 12 }
            visible: page.fixSelected && page.service !== null && page.service.selectedFixFile !== ""
            model: page.fixLines
            delegate: StandardText {
                height: 22
                font.pixelSize: Style.textStyle.sizeSmall
                color: "lightgrey"
                text: modelData
            }
        }
    }

    Rectangle {
        id: rightLower
        anchors { left: leftColumn.right; right: parent.right; bottom: parent.bottom }
        height: page.fixSelected ? 0 : 60
        visible: !page.fixSelected
        color: Style.pageStyle.backgroundColor

        Row {
            anchors { left: parent.left; leftMargin: 16; verticalCenter: parent.verticalCenter }
            spacing: 16
            TextField {
                id: dateInput
                objectName: "dateInput"
                width: 110
                placeholderText: qsTr("Datum") + TranslationService.updateString
                onTextChanged: {
                    if (page.controller)
                        page.controller.setRestoreValue("DatumInput", text)
                    dateTimer.restart()
                }
                Timer {
                    id: dateTimer
                    interval: page.inputDelay
                    onTriggered: if (page.service) page.service.setFlexDateFilter(dateInput.text)
                }
            }
            TextField {
                id: descriptionInput
                objectName: "descriptionInput"
                width: 150
                placeholderText: qsTr("Beschreibung") + TranslationService.updateString
                onTextChanged: {
                    if (page.controller)
                        page.controller.setRestoreValue("DescriptionInput", text)
                    descriptionTimer.restart()
                }
                onEditingFinished: if (page.service) page.service.setFlexDescriptionFilter(text)
                Timer {
                    id: descriptionTimer
                    interval: page.inputDelay
                    onTriggered: if (page.service) page.service.setFlexDescriptionFilter(descriptionInput.text)
                }
            }
            StandardText {
                anchors.verticalCenter: parent.verticalCenter
                font.pixelSize: Style.textStyle.sizeMedium
                objectName: "eventCount"
                text: qsTr("Einträge: ") + TranslationService.updateString + page.eventCount
            }
            InteractiveText {
                objectName: "statisticButton"
                anchors.verticalCenter: parent.verticalCenter
                text: qsTr("Statistik") + TranslationService.updateString
                onClicked: if (page.showDialog) page.showDialog("ErrorStatisticDialog")
            }
        }
    }

    // While a parse runs, the page shows its progress and takes no input.
    Rectangle {
        objectName: "progressOverlay"
        anchors.fill: parent
        color: "black"
        visible: page.service !== null && page.service.progress !== 100
        MouseArea {
            anchors.fill: parent
            hoverEnabled: true
            acceptedButtons: Qt.AllButtons
            onWheel: wheel.accepted = true
        }
        StandardText {
            anchors.centerIn: parent
            font.pixelSize: 40
            color: "white"
            text: "Progress: " + (page.service ? page.service.progress : 0) + "%"
        }
    }
}
