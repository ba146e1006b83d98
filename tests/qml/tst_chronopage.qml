import QtQuick 2.15
import QtTest 1.15
import "qrc:/Gui/Pages"
import "qrc:/Gui/Dialogs"
import "qrc:/Gui/Shared"

// The chronicle page's event-type filter, its progress overlay, the download wait dialog
// and the dialog switch's chronicle rows, with recording stand-ins.
TestCase {
    id: testCase
    name: "ChronoPage"
    when: windowShown
    visible: true
    width: 1000
    height: 700

    property var calls: []
    function record(text) { calls.push(text) }

    property var shownParameters: null
    QtObject {
        id: dialogLoader
        function closeDialog(accepted) { testCase.record("close " + accepted) }
        function showDialog(name, parameters) {
            testCase.shownParameters = parameters
            testCase.record("show " + name)
        }
    }

    Component {
        id: serviceComponent
        QtObject {
            property string flexDataEventFilter: ""
            property string flexDataDateFilter: ""
            property string flexDataDescriptionFilter: ""
            property int writes: 0
            onFlexDataEventFilterChanged: writes++
            property var flexData: null
            property string selectedFlexFile: ""
            property string selectedFixFile: ""
            property int progress: 100
            property var errorList: []
            property bool flexListCapped: false
            property int flexListLimit: 0
            property bool flexParseFailed: false
            signal fixDataChanged()
            function setFlexDateFilter(text) { testCase.record("date " + text) }
            function setFlexDescriptionFilter(text) { testCase.record("description " + text) }
        }
    }
    Component {
        id: controllerComponent
        QtObject {
            property var fileService: null
            property var folderModel: null
            property bool chronoFlexAwaited: true
            property bool chronoFixAwaited: true
            property bool fixSelected: true
            signal restoreValues(var values)
            signal dataRequestChanged()
            signal filedFileSelected(bool fixFile)
            signal dataRequestFailed()
            signal dataRequestAborted()
            signal importFailed()
            function setRestoreValue(key, value) { testCase.record("restore " + key + "=" + value) }
            function cancelDataRequest() { testCase.record("cancelDataRequest") }
            // Whether a request goes out: one that does not has ended and said so.
            property bool generatorReached: true
            function getQuilo3ChronoListOrFiles() {
                testCase.record("getQuilo3ChronoListOrFiles")
                return generatorReached
            }
            function quilo3DownloadUserSet() { testCase.record("quilo3DownloadUserSet") }
        }
    }
    Component {
        id: listComponent
        ChronoFlexList { filterDelay: 20 }
    }
    Component {
        id: pageComponent
        ChronoPage { anchors.fill: parent; inputDelay: 20 }
    }
    Component {
        id: exportComponent
        ExportStatusDialog { }
    }
    Component {
        id: exporterComponent
        QtObject { signal exportFinished(int status) }
    }
    Component {
        id: connectionComponent
        QtObject { property bool isQuilo3Connected: true }
    }
    Component {
        id: waitComponent
        ChronoDownloadDialog { pollInterval: 20 }
    }

    function init() { calls = [] }

    function makeList(filter) {
        var service = createTemporaryObject(serviceComponent, testCase, { flexDataEventFilter: filter })
        var controller = createTemporaryObject(controllerComponent, testCase)
        var list = createTemporaryObject(listComponent, testCase, { service: service, controller: controller })
        verify(list)
        return list
    }

    function button(list, key) { return findChild(list, "filter_" + key) }

    function test_onlyErrorsAtFirst() {
        var list = makeList("")
        compare(list.service.flexDataEventFilter, "ERR_MSG")
        verify(button(list, "ERR_MSG").on)
        verify(!button(list, "HF_STA").on)
        compare(list.keys.length, 28)
    }

    function test_takesTheServicesFilter() {
        var service = createTemporaryObject(serviceComponent, testCase, { flexDataEventFilter: "NOTE_MSG|HF_STA" })
        var writes = service.writes
        var list = createTemporaryObject(listComponent, testCase, { service: service })
        verify(button(list, "NOTE_MSG").on)
        verify(button(list, "HF_STA").on)
        verify(!button(list, "ERR_MSG").on)
        verify(!button(list, "UI_NOTE").on)
        wait(60)
        compare(service.writes, writes)
    }

    ListModel {
        id: twoEvents
        ListElement { date: "2024-03-07"; eventType: "ERR_MSG"; time: "10:15:42.123"; detailString: "Module:SCM Error:7" }
        ListElement { date: "2024-03-07"; eventType: "ERR_MSG"; time: "10:15:43.000"; detailString: "Module:MCM Error:8" }
    }
    ListModel {
        id: longTypes
        ListElement { date: "2024-03-07"; eventType: "UI_EXCEPTION"; time: "10:15:42.123"; detailString: "Pedal" }
        ListElement { date: "2024-03-07"; eventType: "UI_ENDOINTERVAL"; time: "10:15:43.000"; detailString: "3 s" }
        ListElement { date: "2024-03-07"; eventType: "UI_COAGEFFEKT"; time: "10:15:44.000"; detailString: "40" }
    }
    function collect(item, name, found) {
        if (item.objectName === name)
            found.push(item)
        for (var i = 0; i < item.children.length; ++i)
            collect(item.children[i], name, found)
        return found
    }

    // The type column is as wide as its longest type: no type is cut, and the columns after
    // it line up.
    function test_typeNamesAreNotCut() {
        var service = createTemporaryObject(serviceComponent, testCase,
                                            { flexDataEventFilter: "UI_EXCEPTION", flexData: longTypes })
        var list = createTemporaryObject(listComponent, testCase, { service: service, width: 800, height: 500 })
        tryVerify(function() { return collect(list, "eventType", []).length === 3 })
        var types = collect(list, "eventType", [])
        for (var i = 0; i < types.length; ++i) {
            verify(!types[i].truncated, types[i].text + " is cut to " + types[i].width + " px")
            compare(types[i].width, types[0].width)
        }
    }

    // Each event row stands over a thin light-grey line across the row.
    function test_rowSeparatorIsThinLightGrey() {
        var service = createTemporaryObject(serviceComponent, testCase,
                                            { flexDataEventFilter: "ERR_MSG", flexData: twoEvents })
        var list = createTemporaryObject(listComponent, testCase, { service: service, width: 800, height: 500 })
        tryVerify(function() { return collect(list, "rowSeparator", []).length === 2 })
        var separator = collect(list, "rowSeparator", [])[0]
        compare(separator.height, 1)
        verify(Qt.colorEqual(separator.color, "lightgrey"), "drawn in " + separator.color)
        compare(separator.width, separator.parent.width)
    }

    function test_buttons_data() {
        return [
            { tag: "none", button: "noneButton", filter: "UNDEFINED" },
            { tag: "all", button: "allButton", filter: list28().join("|") },
            { tag: "invert", button: "invertButton", filter: list28().slice(1).join("|") },
        ]
    }
    function list28() {
        return ["ERR_MSG", "UI_EXCEPTION", "PODED", "NOTE_MSG", "UI_NOTE", "HF_STA", "HF_STO",
                "APC_STA", "KADDO_STA", "NEW_SOC", "P_ON", "P_OFF", "L_RESET", "UI_WLAN",
                "UI_APCFLOW", "UI_KADDOFLOW", "UI_CUTMODE", "UI_CUTEFFEKT", "UI_COAGMODE",
                "UI_COAGEFFEKT", "UI_AKTI", "UI_INFO", "UI_PEDAL", "UI_ENDODAUER",
                "UI_ENDOINTERVAL", "NM_TELE1", "NM_TELE2", "Upgrade"]
    }
    // Each button of the filter selection stores every button's state for a reset, as the
    // filter has it.
    function test_buttons(data) {
        var list = makeList("")
        mouseClick(findChild(list, data.button))
        var on = data.filter.split("|")
        for (var i = 0; i < list.keys.length; ++i) {
            var stored = "restore " + list.keys[i] + "=" + (on.indexOf(list.keys[i]) >= 0)
            verify(calls.indexOf(stored) >= 0, stored + " in " + calls)
        }
        // Not at once: the timer waits for more clicks.
        compare(list.service.flexDataEventFilter, "ERR_MSG")
        tryCompare(list.service, "flexDataEventFilter", data.filter, 2000)
    }

    function test_clicksWithinTheDelayWriteOnce() {
        var list = makeList("")
        var writes = list.service.writes
        mouseClick(button(list, "HF_STA"))
        mouseClick(button(list, "HF_STO"))
        mouseClick(button(list, "ERR_MSG"))
        tryCompare(list.service, "flexDataEventFilter", "HF_STA|HF_STO", 2000)
        wait(60)
        compare(list.service.writes, writes + 1)
        verify(calls.indexOf("restore HF_STO=true") >= 0)
        verify(calls.indexOf("restore ERR_MSG=false") >= 0)
    }

    function test_delayIsOneSecond() {
        var service = createTemporaryObject(serviceComponent, testCase)
        var list = createTemporaryObject(Qt.createComponent("qrc:/Gui/Pages/ChronoFlexList.qml"),
                                         testCase, { service: service })
        compare(findChild(list, "filterTimer").interval, 1000)
    }

    // The restored buttons set the filter, once, after the delay; restoring the buttons the
    // filter already has writes nothing.
    function test_restoreSetsButtonsAndFilter() {
        var list = makeList("")
        var writes = list.service.writes
        list.restore({ "HF_STA": true, "ERR_MSG": false, "other": true })
        verify(button(list, "HF_STA").on)
        verify(!button(list, "ERR_MSG").on)
        tryCompare(list.service, "flexDataEventFilter", "HF_STA", 2000)
        list.restore({ "HF_STA": true })
        wait(60)
        compare(list.service.writes, writes + 1)
    }

    function test_progressOverlay() {
        var service = createTemporaryObject(serviceComponent, testCase)
        var controller = createTemporaryObject(controllerComponent, testCase, { fileService: service })
        var page = createTemporaryObject(pageComponent, testCase, { controller: controller })
        var overlay = findChild(page, "progressOverlay")
        verify(!overlay.visible)
        service.progress = 42
        verify(overlay.visible)
        service.progress = 100
        verify(!overlay.visible)
    }

    function makeCappedPage() {
        var service = createTemporaryObject(serviceComponent, testCase,
                                            { selectedFlexFile: "/x/a.flex", flexListCapped: true, flexListLimit: 2000 })
        var controller = createTemporaryObject(controllerComponent, testCase, { fileService: service })
        return createTemporaryObject(pageComponent, testCase, { controller: controller, fixSelected: false })
    }

    // A list cut at the limit: a line above the list says that only the newest events, and
    // how many, are shown; the list starts below it. A whole list has no such line. The filter
    // buttons stay where they are either way.
    function test_cappedListNotice() {
        var page = makeCappedPage()
        var service = page.service
        var notice = findChild(page, "flexNotice")
        var list = findChild(page, "eventList")
        var none = findChild(page, "noneButton")
        var noneAt = none.mapToItem(testCase, 0, 0)
        verify(notice.visible)
        compare(notice.text, "Nur die neuesten 2000 Ereignisse werden angezeigt.")
        verify(notice.height > 0)
        verify(notice.contentWidth > 0 && notice.contentWidth <= notice.width)
        var topLeft = notice.mapToItem(testCase, 0, 0)
        verify(topLeft.x >= 0 && topLeft.y >= 0 && topLeft.x + notice.width <= testCase.width)
        compare(list.y, notice.y + notice.height)
        verify(!findChild(page, "progressOverlay").visible)

        service.flexListCapped = false
        verify(!notice.visible)
        compare(list.y, notice.y)
        compare(none.mapToItem(testCase, 0, 0), noneAt)
        // The totals view shows no notice either.
        service.flexListCapped = true
        page.fixSelected = true
        var shown = findChild(page, "flexNotice")
        verify(shown === null || !shown.visible)
    }

    // The notice's text is drawn: light pixels over the dark cell. Only a window that can be
    // grabbed shows it; the offscreen platform cannot, so this case also runs under a virtual
    // X server (tst_qml_chronopage_drawn).
    function test_cappedListNoticeIsDrawn() {
        var page = makeCappedPage()
        var notice = findChild(page, "flexNotice")
        waitForRendering(page)
        var image = grabImage(notice)
        if (image.width === 0)
            skip("this platform cannot grab a window")
        verify(Math.abs(image.width - notice.width) <= 1)
        var light = 0
        for (var y = 0; y < image.height; y += 2) {
            for (var x = 0; x < image.width; x += 2) {
                var c = image.pixel(x, y)
                if (c.r > 0.6 && c.g > 0.6 && c.b > 0.6)
                    ++light
            }
        }
        verify(light > 20, light + " light pixels")
        // Nothing is drawn once the list is whole.
        page.service.flexListCapped = false
        waitForRendering(page)
        verify(!notice.visible)
    }

    function test_pageRestoresItsValues() {
        var service = createTemporaryObject(serviceComponent, testCase, { selectedFlexFile: "/x/a.flex" })
        var controller = createTemporaryObject(controllerComponent, testCase, { fileService: service })
        var page = createTemporaryObject(pageComponent, testCase, { controller: controller })
        controller.restoreValues({ "isFixSelected": false, "DatumInput": "03-07", "HF_STA": true })
        verify(!page.fixSelected)
        compare(findChild(page, "dateInput").text, "03-07")
        tryVerify(function() { return calls.indexOf("date 03-07") >= 0 }, 2000)
        var list = findChild(page, "flexLoader").item
        verify(list)
        verify(list.isOn("HF_STA"))
    }

    // Typing twice within the delay sets the filter once, with the last text.
    function test_dateInputWaitsForTheLastText() {
        var service = createTemporaryObject(serviceComponent, testCase, { selectedFlexFile: "/x/a.flex" })
        var controller = createTemporaryObject(controllerComponent, testCase, { fileService: service })
        var page = createTemporaryObject(pageComponent, testCase, { controller: controller, fixSelected: false })
        var input = findChild(page, "dateInput")
        input.text = "03"
        input.text = "03-07"
        tryVerify(function() { return calls.indexOf("date 03-07") >= 0 }, 2000)
        wait(60)
        compare(calls.filter(function(c) { return c.indexOf("date ") === 0 }), ["date 03-07"])
        verify(calls.indexOf("restore DatumInput=03-07") >= 0)
    }

    function test_exportStatus_data() {
        return [
            { tag: "successful", status: 0, title: "Export erfolgreich", calls: [] },
            { tag: "failed", status: 1, title: "Export ist fehlgeschlagen", calls: [] },
            { tag: "canceled", status: 2, title: "Exportiere", calls: ["close false"] },
        ]
    }
    function test_exportStatus(data) {
        var exporter = createTemporaryObject(exporterComponent, testCase)
        var dialog = createTemporaryObject(exportComponent, testCase, { chronoController: exporter })
        var title = findChild(dialog, "dialogTitle")
        compare(title.text, "Exportiere")
        verify(findChild(dialog, "exportBusy").running)
        exporter.exportFinished(data.status)
        compare(title.text, data.title)
        compare(calls, data.calls)
    }

    // The generator went away during the request: the controller ends it and says so, and the
    // page shows that the transfer was cut; the connection's own changes show nothing.
    function test_droppedTransferIsReported() {
        var service = createTemporaryObject(serviceComponent, testCase)
        var controller = createTemporaryObject(controllerComponent, testCase, { fileService: service })
        var connection = createTemporaryObject(connectionComponent, testCase)
        var page = createTemporaryObject(pageComponent, testCase, { controller: controller, network: connection })
        calls = []
        connection.isQuilo3Connected = false
        connection.isQuilo3Connected = true
        connection.isQuilo3Connected = false
        compare(calls, [])
        controller.dataRequestAborted()
        compare(calls, ["show InformationDialog"])
        compare(shownParameters, ["Abbruch", "Datentransfer wurde abgebrochen."])
    }

    // A file of the request could not be written: the message replaces the wait dialog.
    function test_failedRequestIsReported() {
        var service = createTemporaryObject(serviceComponent, testCase)
        var controller = createTemporaryObject(controllerComponent, testCase, { fileService: service })
        var page = createTemporaryObject(pageComponent, testCase, { controller: controller })
        calls = []
        controller.dataRequestFailed()
        compare(calls, ["show InformationDialog"])
        compare(shownParameters, ["Fehler", "Es ist ein Fehler bei der Datenübertragung aufgetreten."])
    }

    function test_waitDialogClosesWhenBothArrived() {
        var controller = createTemporaryObject(controllerComponent, testCase)
        var dialog = createTemporaryObject(waitComponent, testCase, { controller: controller })
        verify(dialog)
        compare(findChild(dialog, "flexMark").source.toString(), "qrc:/Resources/Images/update_no.png")
        controller.chronoFlexAwaited = false
        compare(findChild(dialog, "flexMark").source.toString(), "qrc:/Resources/Images/update_yes.png")
        wait(60)
        compare(calls, [])
        controller.chronoFixAwaited = false
        tryCompare(testCase, "calls", ["close true"], 2000)
    }

    function test_waitDialogCancel() {
        var controller = createTemporaryObject(controllerComponent, testCase)
        var dialog = createTemporaryObject(waitComponent, testCase, { controller: controller })
        mouseClick(findChild(dialog, "rightButton"))
        compare(calls, ["cancelDataRequest", "close false"])
    }

    DialogSwitch {
        id: dialogSwitch
        showDialog: function(name, parameters) { testCase.record("show " + name) }
        onUnhandled: testCase.record(text)
    }

    function test_switchRows_data() {
        return [
            { tag: "chrono download", dialog: "Quilo3DownloadDialog", p: ["?", "Chrono"],
              expected: ["getQuilo3ChronoListOrFiles", "show ChronoDownloadDialog"] },
            { tag: "chrono download not sent", dialog: "Quilo3DownloadDialog", p: ["?", "Chrono"],
              notSent: true, expected: ["getQuilo3ChronoListOrFiles"] },
            { tag: "user set download", dialog: "Quilo3DownloadDialog", p: ["?", "UserSet"],
              expected: ["quilo3DownloadUserSet"] },
            { tag: "wait dialog", dialog: "ChronoDownloadDialog", p: undefined,
              expected: ["dataRequestChanged"] },
        ]
    }
    function test_switchRows(data) {
        var controller = createTemporaryObject(controllerComponent, testCase)
        controller.dataRequestChanged.connect(function() { testCase.record("dataRequestChanged") })
        controller.generatorReached = !data.notSent
        dialogSwitch.chronoViewController = controller
        dialogSwitch.copyViewController = controller
        dialogSwitch.accepted(data.dialog, data.p, undefined)
        compare(calls, data.expected)
    }
}
