import QtQuick 2.15
import QtTest 1.15
import "qrc:/Gui/Shared/CopyDialogParameters.js" as CopyDialogParameters

// The program page against the real program editor over a fixture set.
Item {
    id: root
    width: 1100
    height: 850

    property var shown: []

    Loader {
        id: pageLoader
        anchors.fill: parent
    }

    // The main window's dialog loader, as far as the page and its dialogs use it.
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
            closed.push(dialog + " " + accepted)
            source = ""
        }
        onLoaded: CopyDialogParameters.apply(dialog, item, loadParameters)
    }

    TestCase {
        name: "ProgramPage"
        when: windowShown

        function findAll(item, name, found) {
            if (item.objectName === name)
                found.push(item)
            for (var i = 0; i < item.children.length; ++i)
                findAll(item.children[i], name, found)
            return found
        }
        function visibleNamed(item, name) {
            return findAll(item, name, []).filter(function(each) {
                for (var at = each; at; at = at.parent)
                    if (!at.visible) return false
                return true
            })
        }

        function open(levels, types) {
            dialogLoader.source = ""
            dialogLoader.closed = []
            root.shown = []
            pageLoader.source = ""
            Fixture.build(levels, types)
            pageLoader.source = "qrc:/Gui/Pages/ProgrammPage.qml"
            tryVerify(function() { return pageLoader.status === Loader.Ready })
            wait(0)
            return pageLoader.item
        }

        function test_oneLevelShowsNoHeader() {
            var page = open(1, ["Monopolar_Handgriff"])
            compare(visibleNamed(page, "levelHeader").length, 0)
            compare(visibleNamed(page, "levelNameField").length, 0)
            compare(visibleNamed(page, "levelDragHandle").length, 0)
            compare(visibleNamed(page, "levelDeleteMark").length, 0)
            page = open(2, ["Monopolar_Handgriff"])
            compare(visibleNamed(page, "levelHeader").length, 2)
            compare(visibleNamed(page, "levelDeleteMark").length, 2)
        }

        function test_renamingOnEachKeystrokeWithNumbering() {
            var page = open(2, ["Monopolar_Handgriff"])
            var field = visibleNamed(page, "levelNameField")[1]
            field.forceActiveFocus()
            field.selectAll()
            keyClick(Qt.Key_Backspace)
            keyClick(Qt.Key_X)
            compare(Fixture.levelName(1), "x")
            keyClick(Qt.Key_Y)
            compare(Fixture.levelName(1), "xy")
            // A name the other level has gets a number.
            field.selectAll()
            keyClick("L")
            keyClick("0")
            compare(Fixture.levelName(1), "L02")
        }

        function test_cutOffOpensNothing() {
            var page = open(1, ["Monopolar_Handgriff"])
            Fixture.setCutMode(0, 0, "CUT_AUS")
            var cell = visibleNamed(page, "cutEffectCell")[0]
            compare(cell.text, "-.-")
            mouseClick(cell)
            compare(root.shown, [])
            verify(!ProgramViewController.getModeModel())
        }

        function test_parentOpensItsTipList() {
            var page = open(1, ["Monopolar_Handgriff"])
            mouseClick(visibleNamed(page, "addInstrument")[0])
            compare(root.shown, ["AddInstrumentDialog"])
            var dialog = dialogLoader.item
            var mono = findAll(dialog, "monoList", [])[0]
            var row = -1
            for (var i = 0; i < mono.count; ++i) {
                if (mono.model.data(mono.model.index(i, 0), 257) === "Multi_Griff")
                    row = i
            }
            verify(row >= 0, "Multi_Griff in " + mono.count + " rows")
            mono.chosen("Multi_Griff", "Multi handle", "", row, false)
            verify(dialogLoader.item !== null)
            compare(dialog.subListParent, "Multi_Griff")
            compare(dialog.subModel.rowCount(), 2)
            compare(Fixture.effectiveType(0, 0), "Monopolar_Handgriff")
            // A tip from the outer column is added, with its parent.
            var outer = visibleNamed(dialog, "subList0")[0]
            outer.chosen("ID_Multi_Spatel", "Spatula tip", "", 0, false)
            compare(dialogLoader.closed, ["AddInstrumentDialog true"])
            compare(Fixture.effectiveType(0, 1), "Multi_Griff")
        }

        function test_emptyNameBecomesTheTypeName() {
            var page = open(1, ["Monopolar_Handgriff"])
            ProtectedNameService.name = "Knife"
            dialogLoader.showDialog("EditInstrumentDialog", [Fixture.instrumentId(0, 0), "Knife", "Bipolar_Pinzette",
                                                             "Bipolar forceps bipo", "", "L0"])
            var field = findAll(dialogLoader.item, "instrumentNameField", [])[0]
            field.text = ""
            dialogLoader.item.accept()
            compare(Fixture.effectiveType(0, 0), "Bipolar_Pinzette")
            compare(Fixture.instrumentName(0, 0), "Bipolar_Pinzette")
        }

        function test_oneLevelTypeChangeWithoutAsking() {
            var page = open(1, ["Monopolar_Fussschalter"])
            dialogLoader.showDialog("ChooseTypeDialog", ["Monopolar_Fussschalter", Fixture.instrumentId(0, 0), "L0"])
            var list = findAll(dialogLoader.item, "typeList", [])[0]
            list.chosen("APC_Sonde", "Argon probe", "", 0, false)
            tryCompare(dialogLoader, "dialog", "EditInstrumentDialog")
            compare(root.shown.indexOf("AliasQuestionDialog"), -1)
            compare(dialogLoader.item.changeAllSubprograms, true)
            compare(dialogLoader.item.type, "APC_Sonde")

            open(2, ["Monopolar_Fussschalter"])
            dialogLoader.showDialog("ChooseTypeDialog", ["Monopolar_Fussschalter", Fixture.instrumentId(0, 0), "L0"])
            findAll(dialogLoader.item, "typeList", [])[0].chosen("APC_Sonde", "Argon probe", "", 0, false)
            tryCompare(dialogLoader, "dialog", "AliasQuestionDialog")
        }

        // A handle in coag D retyped to an electrode whose type lacks that mode shows
        // "no sync"; its type, name and that mode stay open to mend it, nothing else does.
        function test_retypedRowCanBeMended() {
            var page = open(1, ["Monopolar_Handgriff"])
            var id = Fixture.instrumentId(0, 0)
            ProgramViewController.setCurrentCoagMode(id, "COAG_D", 0)
            ProgramViewController.setInstrumentType(id, "Monopolar_Fussschalter", true)
            var coagMode = visibleNamed(page, "coagModeCell")[0]
            tryCompare(coagMode, "text", "no sync")

            // Every other cell opens and toggles nothing.
            var closed = ["cutModeCell", "cutEffectCell", "coagEffectCell", "activationCell", "kaddoCell", "dussoCell"]
            for (var i = 0; i < closed.length; ++i)
                mouseClick(visibleNamed(page, closed[i])[0])
            compare(root.shown, [])
            verify(!ProgramViewController.getModeModel())

            mouseClick(visibleNamed(page, "nameCell")[0])
            compare(root.shown, ["EditInstrumentDialog"])
            compare(dialogLoader.item.instrumentId, id)
            dialogLoader.closeDialog(false)

            mouseClick(coagMode)
            compare(root.shown, ["EditInstrumentDialog", "ModeDialog"])
            var modes = findAll(dialogLoader.item, "modeList", [])[0]
            var row = -1
            for (var r = 0; r < modes.count; ++r) {
                if (modes.model.data(modes.model.index(r, 0), 257) === "COAG_C")
                    row = r
            }
            verify(row >= 0)
            // The list makes its rows once it is laid out.
            tryVerify(function() { return modes.itemAtIndex(row) !== null })
            mouseClick(modes.itemAtIndex(row))
            compare(dialogLoader.closed, ["EditInstrumentDialog false", "ModeDialog true"])
            tryCompare(coagMode, "text", "coagC")
            // Mended, the row is an ordinary one again.
            mouseClick(visibleNamed(page, "cutModeCell")[0])
            compare(root.shown[2], "ModeDialog")
        }

        function left(item) { return item.mapToItem(pageLoader.item, 0, 0).x }

        // Titles, instrument rows and tip rows share their columns.
        function test_columnsLineUp() {
            var page = open(1, ["Multi_Griff", "Bipolar_Pinzette"])
            var titles = visibleNamed(page, "columnTitle")
            compare(titles.length, 8)
            var cells = ["cutModeCell", "cutEffectCell", "coagModeCell", "coagEffectCell",
                         "activationCell", "kaddoCell", "kaddo3Cell", "dussoCell"]
            for (var c = 0; c < cells.length; ++c) {
                var column = visibleNamed(page, cells[c])
                // The parent, its two tips and the forceps.
                compare(column.length, 4, cells[c])
                for (var r = 0; r < column.length; ++r)
                    compare(left(column[r]), left(titles[c]), cells[c] + " of row " + r)
            }
        }

        // A mode text that fills its column still ends well before the effect beside it.
        function test_modeTextKeepsAGapToItsEffect() {
            var page = open(1, ["Bipolar_Pinzette"])
            ProgramViewController.setCurrentCoagMode(Fixture.instrumentId(0, 0), "COAG_C_BIPOLAR", 0)
            var mode = visibleNamed(page, "coagModeCell")[0]
            var effect = visibleNamed(page, "coagEffectCell")[0]
            tryCompare(mode, "text", "coagC bipolar")
            verify(effect.text !== "")
            verify(left(mode) + mode.leftPadding + mode.contentWidth + 6 <= left(effect) + effect.leftPadding,
                   "mode ends at " + (left(mode) + mode.contentWidth) + ", effect starts at " + left(effect))
        }

        function test_valuePickerCancel() {
            var page = open(1, ["Monopolar_Handgriff"])
            ProgramViewController.setCurrentCoagMode(Fixture.instrumentId(0, 0), "COAG_C", 0)
            Fixture.setCoagEffect(0, 0, "COAG_C", "40")
            var cell = visibleNamed(page, "coagEffectCell")[0]
            mouseClick(cell)
            compare(root.shown, ["ValuePicker"])
            var model = ProgramViewController.getModeModel()
            verify(model)
            compare(model.data(model.index(0, 0), 263), 4.0)
            model.setData(model.index(0, 0), 7.5, 263)
            mouseClick(findAll(dialogLoader.item, "leftButton", [])[0])
            compare(dialogLoader.closed, ["ValuePicker false"])
            verify(!ProgramViewController.getModeModel())
            compare(Fixture.coagEffect(0, 0, "COAG_C"), "40")
        }

        function test_valuePickerSaveStopsAtTheCatalogueMaximum() {
            var page = open(1, ["Monopolar_Handgriff"])
            ProgramViewController.setCurrentCoagMode(Fixture.instrumentId(0, 0), "COAG_B", 0)
            mouseClick(visibleNamed(page, "coagEffectCell")[0])
            var model = ProgramViewController.getModeModel()
            compare(model.data(model.index(0, 0), 260), 8)
            model.setData(model.index(0, 0), 9.5, 263)
            mouseClick(findAll(dialogLoader.item, "rightButton", [])[0])
            compare(Fixture.coagEffect(0, 0, "COAG_B"), "80")
        }
    }
}
