import QtQuick 2.15
import QtQuick.Window 2.15
import Style 1.0
import "../CustomComponents"

// Shown instead of the menu bar while a synchronisation run is active: its steps, the one
// running marked with a spinner, the progress of the counted ones, what the run is doing
// and, while it may be cancelled, the cancel button.
// It lies over the current page, which stays loaded: every click, wheel turn and key ends
// here, so nothing reaches that page while the run goes on. The dialog loader above keeps
// its own input.
Rectangle {
    id: page
    property var service: mainWindow.synchronizeService
    readonly property int position: service ? service.position : -1
    readonly property var dialogs: typeof dialogLoader !== "undefined" ? dialogLoader : null
    color: Style.pageStyle.pageBackgroundColor

    function lies(item, ancestor) {
        for (var at = item; at; at = at.parent) {
            if (at === ancestor)
                return true
        }
        return false
    }
    // Takes the keys unless a dialog above has them.
    function takeKeys() {
        var current = Window.activeFocusItem
        if (current && (lies(current, page) || (dialogs && dialogs.item && lies(current, dialogs.item))))
            return
        page.forceActiveFocus()
    }
    Component.onCompleted: takeKeys()
    Connections {
        target: page.Window.window
        // A closed dialog leaves the keys to nobody, and the page below must not get them.
        function onActiveFocusItemChanged() { Qt.callLater(page.takeKeys) }
    }
    Keys.onPressed: event.accepted = true
    Keys.onReleased: event.accepted = true
    Keys.onShortcutOverride: event.accepted = true

    MouseArea {
        objectName: "inputCatcher"
        anchors.fill: parent
        acceptedButtons: Qt.AllButtons
        hoverEnabled: true
        onWheel: wheel.accepted = true
    }

    // One step: a spinner while it runs and, for the counted steps, a bar that is hidden while
    // both of its numbers are 0.
    component StepRow: Item {
        id: row
        property int step: 0
        property string label: ""
        property bool counted: false
        property int value: 0
        property int total: 0
        width: steps.width
        height: 40

        AnimatedImage {
            id: spinner
            objectName: "spinner" + row.step
            anchors { left: parent.left; verticalCenter: parent.verticalCenter }
            width: 24
            height: 24
            source: "qrc:/Resources/Images/spinner2.gif"
            visible: page.position === row.step
            playing: visible
        }
        StandardText {
            anchors { left: spinner.right; leftMargin: 14; verticalCenter: parent.verticalCenter }
            width: 300
            font.pixelSize: Style.textStyle.sizeMedium
            textBold: page.position === row.step
            text: row.label
        }
        SmoothProgressBar {
            objectName: "bar" + row.step
            anchors { right: parent.right; verticalCenter: parent.verticalCenter }
            width: parent.width - 350
            visible: row.counted && (row.value !== 0 || row.total !== 0)
            value: row.value
            maximum: row.total
        }
    }

    StandardText {
        id: title
        objectName: "synchronizeTitle"
        anchors { horizontalCenter: parent.horizontalCenter; top: parent.top; topMargin: 60 }
        font.pixelSize: 28
        textBold: true
        color: Style.pageStyle.mainBlue
        text: qsTr("Synchronisieren") + TranslationService.updateString
    }

    Column {
        id: steps
        anchors { horizontalCenter: parent.horizontalCenter; top: title.bottom; topMargin: 40 }
        width: Math.min(parent.width - 80, 640)
        spacing: 4
        StepRow { step: 0; label: qsTr("Instrumentenkatalog") + TranslationService.updateString }
        StepRow { step: 1; label: qsTr("Service-Center Liste") + TranslationService.updateString }
        StepRow {
            step: 2; counted: true
            label: qsTr("QUILO 3 Downloads") + TranslationService.updateString
            value: page.service ? page.service.cUserSetUpload : 0
            total: page.service ? page.service.userSetUploadTotalCount : 0
        }
        StepRow {
            step: 3; counted: true
            label: qsTr("Logdateien") + TranslationService.updateString
            value: page.service ? page.service.cAppLogUpload : 0
            total: page.service ? page.service.appLogUploadTotalCount : 0
        }
        StepRow {
            step: 4; counted: true
            label: qsTr("Software-Updates") + TranslationService.updateString
            value: page.service ? page.service.cFirmware : 0
            total: page.service ? page.service.firmwareTotalCount : 0
        }
        StepRow {
            step: 5; counted: true
            label: qsTr("Standard Anwendersets") + TranslationService.updateString
            value: page.service ? page.service.cUserSetTemplates : 0
            total: page.service ? page.service.userSetTemplatesTotalCount : 0
        }
        StepRow {
            step: 6; counted: true
            label: qsTr("QUILO 3 Downloads auf Server") + TranslationService.updateString
            value: page.service ? page.service.cUserSetDownload : 0
            total: page.service ? page.service.userSetDownloadTotalCount : 0
        }
    }

    StandardText {
        id: statusText
        objectName: "statusText"
        anchors { horizontalCenter: parent.horizontalCenter; top: steps.bottom; topMargin: 40 }
        font.pixelSize: Style.textStyle.sizeMedium
        color: Style.textStyle.lightTextColor
        text: {
            var status = page.service ? page.service.status : 0
            if (status === 0)
                return qsTr("Herunterladen") + TranslationService.updateString
            if (status === 1)
                return qsTr("Hochladen") + TranslationService.updateString
            return qsTr("Verarbeiten") + TranslationService.updateString
        }
    }

    InteractiveText {
        objectName: "cancelButton"
        anchors { horizontalCenter: parent.horizontalCenter; top: statusText.bottom; topMargin: 30 }
        visible: page.service !== null && page.service.canCancel === true
        text: qsTr("Abbrechen") + TranslationService.updateString
        onClicked: page.service.cancel()
    }
}
