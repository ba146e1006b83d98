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
