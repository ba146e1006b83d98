import QtQuick 2.15
import QtQuick.Controls 2.15
import Style 1.0
import "../CustomComponents"

// The event list of the chronicle page: a filter button per event type above the events of
// the selected event file, grouped by day.
Item {
    id: list
    // The chronicle file service and the controller that keeps the restore values.
    property var service: null
    property var controller: null
    // How long the buttons wait for more clicks before the filter is written.
    property int filterDelay: 1000

    readonly property var keys: ["ERR_MSG", "UI_EXCEPTION", "PODED", "NOTE_MSG", "UI_NOTE",
        "HF_STA", "HF_STO", "APC_STA", "KADDO_STA", "NEW_SOC", "P_ON", "P_OFF", "L_RESET",
        "UI_WLAN", "UI_APCFLOW", "UI_KADDOFLOW", "UI_CUTMODE", "UI_CUTEFFEKT", "UI_COAGMODE",
        "UI_COAGEFFEKT", "UI_AKTI", "UI_INFO", "UI_PEDAL", "UI_ENDODAUER", "UI_ENDOINTERVAL",
        "NM_TELE1", "NM_TELE2", "Upgrade"]
    // The type column is as wide as the widest type name, so that none is cut.
    readonly property real typeWidth: Math.max(80, typeNames.width + 8)
    Column {
        id: typeNames
        visible: false
        Repeater {
            model: list.keys
            StandardText { textBold: true; font.pixelSize: Style.textStyle.sizeSmall; text: modelData }
        }
    }
    // Which buttons are on, by key; revision makes the bindings follow a change.
    property var states: ({})
    property int revision: 0
    // The last filter built and waiting in the timer or written.
    property string lastFilter: ""

    function colorOf(key) {
        switch (key) {
        case "NM_TELE1": return "#447c69"
        case "NM_TELE2": return "#74c493"
        case "UI_WLAN": return "#8e8c6d"
        case "UI_CUTMODE": return "#e4bf80"
        case "UI_CUTEFFEKT": return "#e9d78e"
        case "UI_COAGMODE": return "#69acc2"
        case "UI_COAGEFFEKT": return "#5698c4"
        case "UI_APCFLOW": return "#a34974"
        case "UI_KADDOFLOW": return "#993767"
        case "UI_AKTI": return "#d510ee"
        case "UI_INFO": return "DarkMagenta"
        case "UI_PEDAL": return "#5b0092"
        case "UI_ENDODAUER": return "SlateBlue"
        case "UI_ENDOINTERVAL": return "#7643A9"
        case "UNDEFINED": return "gray"
        case "ERR_MSG": return "Red"
        case "UI_EXCEPTION": return "OrangeRed"
        case "NOTE_MSG": return "Coral"
        case "UI_NOTE": return "Orange"
        case "HF_STA": return "#AAAAFF"
        case "HF_STO": return "#ABAAFE"
        case "APC_STA": return "#ACAAFD"
        case "KADDO_STA": return "#ADAAFC"
        case "NEW_SOC":
        case "P_ON":
        case "P_OFF":
        case "L_RESET": return "violet"
        case "Upgrade": return "gold"
        default: return "pink"
        }
    }

    function isOn(key) { return states[key] === true }

    function setState(key, on) {
        states[key] = on
        revision++
    }

    function filterText() {
        var on = []
        for (var i = 0; i < keys.length; ++i) {
            if (isOn(keys[i]))
                on.push(keys[i])
        }
        return on.length > 0 ? on.join("|") : "UNDEFINED"
    }

    function rebuildFilter() {
        var text = filterText()
        if (text !== lastFilter) {
            lastFilter = text
            filterTimer.restart()
        }
    }

    function toggle(key) {
        setState(key, !isOn(key))
        if (controller)
            controller.setRestoreValue(key, isOn(key))
        rebuildFilter()
    }

    // A change of many buttons stores every button, so that a reset brings all of them back
    // and no single click stored earlier outlives it.
    function storeAll() {
        if (!controller)
            return
        for (var i = 0; i < keys.length; ++i)
            controller.setRestoreValue(keys[i], isOn(keys[i]))
    }

    function setAll(on) {
        for (var i = 0; i < keys.length; ++i)
            states[keys[i]] = on
        revision++
        storeAll()
        rebuildFilter()
    }

    function invert() {
        for (var i = 0; i < keys.length; ++i)
            states[keys[i]] = !isOn(keys[i])
        revision++
        storeAll()
        rebuildFilter()
    }

    // The stored states come back, and the filter follows them: the logout a reset goes
    // through has set the service's filter back to its first state.
    function restore(values) {
        for (var i = 0; i < keys.length; ++i) {
            if (values[keys[i]] !== undefined)
                states[keys[i]] = values[keys[i]] === true || values[keys[i]] === "true"
        }
        revision++
        rebuildFilter()
    }

    Timer {
        id: filterTimer
        objectName: "filterTimer"
        interval: list.filterDelay
        onTriggered: {
            if (list.service)
                list.service.flexDataEventFilter = list.lastFilter
        }
    }

    Component.onCompleted: {
        var current = service ? service.flexDataEventFilter : ""
        if (current === "") {
            states["ERR_MSG"] = true
            revision++
            lastFilter = filterText()
            if (service)
                service.flexDataEventFilter = lastFilter
        } else {
            for (var i = 0; i < keys.length; ++i)
                states[keys[i]] = current.indexOf(keys[i]) >= 0
            revision++
            lastFilter = current
        }
    }

    Flow {
        id: buttons
        anchors { left: parent.left; right: selection.left; top: parent.top; margins: 6 }
        spacing: 4
        Repeater {
            model: list.keys
            Rectangle {
                objectName: "filter_" + modelData
                readonly property bool on: (list.revision, list.isOn(modelData))
                width: label.implicitWidth + 12
                height: 24
                radius: 4
                color: "#2b2b2b"
                border.color: on ? list.colorOf(modelData) : "grey"
                StandardText {
                    id: label
                    anchors.centerIn: parent
                    font.pixelSize: Style.textStyle.sizeSmall
                    textBold: true
                    color: parent.on ? list.colorOf(modelData) : "grey"
                    text: modelData
                }
                MouseArea {
                    anchors.fill: parent
                    onClicked: list.toggle(modelData)
                }
            }
        }
    }

    Column {
        id: selection
        anchors { right: parent.right; top: parent.top; margins: 6 }
        width: 120
        spacing: 4
        StandardText {
            font.pixelSize: Style.textStyle.sizeSmall
            color: Style.textStyle.inverseTextColor
            text: qsTr("Filterauswahl") + TranslationService.updateString
        }
        InteractiveText {
            objectName: "noneButton"
            font.pixelSize: Style.textStyle.sizeSmall
            text: qsTr("Keine") + TranslationService.updateString
            onClicked: list.setAll(false)
        }
        InteractiveText {
            objectName: "allButton"
            font.pixelSize: Style.textStyle.sizeSmall
            text: qsTr("Alle") + TranslationService.updateString
            onClicked: list.setAll(true)
        }
        InteractiveText {
            objectName: "invertButton"
            font.pixelSize: Style.textStyle.sizeSmall
            text: qsTr("Umkehren") + TranslationService.updateString
            onClicked: list.invert()
        }
    }

    // The list stopped at its bound with events that pass the filters left: say that it holds
    // the newest events, and how many. Below the buttons, so that they keep their place
    // whether it shows or not.
    StandardText {
        id: notice
        objectName: "flexNotice"
        anchors { left: parent.left; right: parent.right; leftMargin: 16; rightMargin: 16
                  top: buttons.height > selection.height ? buttons.bottom : selection.bottom
                  topMargin: 8 }
        visible: list.service !== null && list.service.flexListCapped === true
        height: visible ? 32 : 0
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
        font.pixelSize: Style.textStyle.sizeSmall
        color: "lightgrey"
        text: qsTr("Nur die neuesten %1 Ereignisse werden angezeigt.")
              .arg(list.service !== null ? list.service.flexListLimit : 0)
              + TranslationService.updateString
    }

    StandardList {
        id: events
        objectName: "eventList"
        anchors { left: parent.left; right: parent.right; bottom: parent.bottom
                  top: notice.bottom }
        model: list.service ? list.service.flexData : null
        section.property: "date"
        section.delegate: Item {
            width: ListView.view.width
            height: 30
            StandardText {
                anchors { left: parent.left; leftMargin: 6; verticalCenter: parent.verticalCenter }
                textBold: true
                color: "white"
                font.pixelSize: Style.textStyle.sizeMedium
                text: section
            }
            Rectangle {
                anchors { left: parent.left; right: parent.right; bottom: parent.bottom }
                height: 2
                color: "white"
            }
        }
        delegate: Item {
            width: ListView.view.width - Style.scrollBars.widthMedium
            height: Math.max(24, detail.implicitHeight + 8)
            StandardText {
                id: typeText
                objectName: "eventType"
                anchors { left: parent.left; leftMargin: 6; top: parent.top; topMargin: 4 }
                width: list.typeWidth
                textBold: true
                font.pixelSize: Style.textStyle.sizeSmall
                color: list.colorOf(eventType === "" ? "-" : eventType)
                text: eventType
            }
            StandardText {
                id: timeText
                anchors { left: typeText.right; top: parent.top; topMargin: 4 }
                width: 110
                horizontalAlignment: Text.AlignHCenter
                font.pixelSize: Style.textStyle.sizeSmall
                color: "lightgrey"
                text: time
            }
            StandardText {
                id: detail
                anchors { left: timeText.right; right: parent.right; top: parent.top; topMargin: 4 }
                wrapMode: Text.WordWrap
                elide: Text.ElideNone
                font.pixelSize: Style.textStyle.sizeSmall
                color: "lightgrey"
                text: detailString
            }
            Rectangle {
                objectName: "rowSeparator"
                anchors { left: parent.left; right: parent.right; bottom: parent.bottom }
                height: 1
                color: "lightgrey"
            }
        }
    }
}
