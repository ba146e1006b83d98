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

        // What the page draws, top to bottom: the texts of the visible items with that name.
        function drawnTexts(item, name) {
            var items = visibleNamed(item, name)
            items.sort(function(a, b) { return a.mapToItem(root, 0, 0).y - b.mapToItem(root, 0, 0).y })
            var texts = []
            var lastY = -1
            for (var i = 0; i < items.length; ++i) {
                var y = items[i].mapToItem(root, 0, 0).y
                // Two rows drawn at the same height: one was left where it was dragged.
                if (Math.abs(y - lastY) < 1)
                    return ["overlap at " + y]
                lastY = y
                texts.push(items[i].text)
            }
            return texts
        }
        function levelTexts(page) {
            return drawnTexts(page, "levelNameField")
        }
        function instrumentTexts(page) {
            return drawnTexts(page, "instrumentName").filter(function(text) { return text.indexOf(" name") > 0 })
        }
        function centerIn(item, dy) {
            return item.mapToItem(root, item.width / 2, item.height / 2 + (dy || 0))
        }
        function moveTo(from, to) {
            var steps = 12
            for (var i = 1; i <= steps; ++i) {
                mouseMove(root, from.x + (to.x - from.x) * i / steps, from.y + (to.y - from.y) * i / steps)
                wait(0)
            }
        }
        // A drag as the user does it: press on the handle, move in steps, release.
        function dragTo(handle, to) {
            var from = centerIn(handle)
            mousePress(root, from.x, from.y)
            moveTo(from, to)
            mouseRelease(root, to.x, to.y)
            wait(0)
        }
        // Picked up, moved away by dy in steps and back in steps to where it was, released.
        function awayAndBack(handle, dy) {
            var from = centerIn(handle)
            var away = Qt.point(from.x, from.y + dy)
            mousePress(root, from.x, from.y)
            moveTo(from, away)
            moveTo(away, from)
            mouseRelease(root, from.x, from.y)
            wait(0)
        }
        // Clicks the row of that id where the dialog draws it.
        function choose(list, id) {
            waitForRendering(list)
            for (var row = 0; row < list.count; ++row) {
                if (list.model.data(list.model.index(row, 0), 257) === id) {
                    list.forceLayout()
                    list.positionViewAtIndex(row, ListView.Contain)
                    tryVerify(function() { return list.itemAtIndex(row) !== null }, 3000, "row " + row + " drawn")
                    mouseClick(list.itemAtIndex(row))
                    return
                }
            }
            fail(id + " not in the list")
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

        // The page opened afresh on the program the controller holds.
        function reopen() {
            pageLoader.source = ""
            pageLoader.source = "qrc:/Gui/Pages/ProgrammPage.qml"
            tryVerify(function() { return pageLoader.status === Loader.Ready })
            waitForRendering(pageLoader.item)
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
            // The two lists shown share the box: no half of it stays empty.
            var box = findAll(dialog, "addInstrumentBox", [])[0]
            var bipo = findAll(dialog, "bipoList", [])[0]
            verify(mono.width + bipo.width >= box.width - 40, mono.width + " + " + bipo.width + " of " + box.width)
            mono.chosen("Multi_Griff", "Multi handle", "", row, false)
            verify(dialogLoader.item !== null)
            compare(dialog.subListParent, "Multi_Griff")
            compare(dialog.subModel.rowCount(), 2)
            // With the tips beside them, three share it.
            var tips = visibleNamed(dialog, "subList0")[0]
            tryVerify(function() { return mono.width + bipo.width + tips.width >= box.width - 40 },
                      3000, "three columns fill the box")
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
            // Its closed cells are drawn grey, the activation pictograms too.
            var grey = visibleNamed(page, "cutEffectCell")[0].color
            var icons = visibleNamed(page, "activationIcon")
            verify(icons.length > 0)
            for (var k = 0; k < icons.length; ++k)
                verify(Qt.colorEqual(icons[k].color, grey), "activation pictogram " + k + " is " + icons[k].color)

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

        // The column titles take the row's width before any of them is cut.
        function test_columnTitlesAreNotCut() {
            var page = open(1, ["Multi_Griff"])
            var titles = visibleNamed(page, "columnTitle")
            compare(titles.length, 8)
            for (var t = 0; t < titles.length; ++t)
                verify(!titles[t].truncated, "\"" + titles[t].text + "\" is cut to " + titles[t].width + " px")
            var marks = visibleNamed(page, "instrumentDeleteMark")
            verify(left(marks[0]) + marks[0].width <= page.width, "the row fits its page")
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

        function test_addedInstrumentsAreDrawnAtOnce() {
            var page = open(1, ["Monopolar_Handgriff"])
            compare(instrumentTexts(page), ["Monopolar_Handgriff name"])
            mouseClick(visibleNamed(page, "addInstrument")[0])
            choose(findAll(dialogLoader.item, "bipoList", [])[0], "Bipolar_Pinzette")
            tryCompare(visibleNamed(page, "instrumentEntry"), "length", 2)
            mouseClick(visibleNamed(page, "addInstrument")[0])
            choose(findAll(dialogLoader.item, "bipoList", [])[0], "Bipolar_Pinzette")
            tryVerify(function() { return drawnTexts(page, "instrumentName").length === 3 }, 3000,
                      "drawn: " + drawnTexts(page, "instrumentName").join("|"))
            compare(drawnTexts(page, "instrumentName")[0], "Monopolar_Handgriff name")
        }

        // A tip from the outer column brings its parent, holding that one tip.
        function addParentWithTip(page) {
            mouseClick(visibleNamed(page, "addInstrument")[0])
            var mono = findAll(dialogLoader.item, "monoList", [])[0]
            choose(mono, "Multi_Griff")
            tryVerify(function() { return visibleNamed(dialogLoader.item, "subList0").length === 1 })
            choose(visibleNamed(dialogLoader.item, "subList0")[0], "ID_Multi_Spatel")
            tryCompare(visibleNamed(page, "instrumentEntry"), "length", 2)
            tryCompare(visibleNamed(page, "tipRow"), "length", 1)
        }

        function test_addedTipIsDrawnAtOnce() {
            var page = open(1, ["Monopolar_Handgriff"])
            addParentWithTip(page)
            var footer = visibleNamed(page, "addSubInstrument")[0]
            verify(footer.enabled)
            Fixture.startLog()
            mouseClick(footer)
            compare(root.shown[root.shown.length - 1], "AddSubInstrumentDialog")
            var tips = findAll(dialogLoader.item, "tipList", [])[0]
            compare(tips.count, 1)
            choose(tips, "ID_Multi_Argon")
            tryCompare(visibleNamed(page, "tipRow"), "length", 2)
            tryVerify(function() { return !visibleNamed(page, "addSubInstrument")[0].enabled })
            compare(Fixture.loggedProblems(), [])
        }

        // The page still shown while its program is let go (the set saved under a new name)
        // asks about no program and writes no warning.
        function test_programLetGoWritesNothing() {
            var page = open(1, ["Monopolar_Handgriff"])
            addParentWithTip(page)
            compare(page.anySubinstruments, true)
            Fixture.startLog()
            Fixture.releaseProgram()
            compare(page.anySubinstruments, false)
            waitForRendering(page)
            compare(Fixture.loggedProblems(), [])
        }

        // From the left of the first attribute column to the right of the last, as drawn.
        function columnSpan(page) {
            waitForRendering(page)
            var first = visibleNamed(page, "cutModeCell")[0]
            var last = visibleNamed(page, "dussoCell")[0]
            return left(last) + last.width - left(first)
        }

        // The columns narrow with the program's first tip and widen again with its last, as
        // a page opened afresh on the same program draws them.
        function test_columnsFollowTheTips() {
            var page = open(1, ["Monopolar_Handgriff"])
            var wide = columnSpan(page)
            addParentWithTip(page)
            var narrow = columnSpan(page)
            verify(narrow < wide, narrow + " < " + wide)
            page = reopen()
            compare(columnSpan(page), narrow)

            ProgramViewController.deleteInstrument(Fixture.subInstrumentId(0, 1, 0))
            tryCompare(visibleNamed(page, "tipRow"), "length", 0)
            compare(columnSpan(page), wide)
        }

        // The activation pictures drawn in an instrument row, top to bottom.
        function drawnActivations(page, row) {
            var cells = visibleNamed(page, "activationCell")
            cells.sort(function(a, b) { return a.mapToItem(root, 0, 0).y - b.mapToItem(root, 0, 0).y })
            return visibleNamed(cells[row], "activationIcon").map(function(icon) {
                return String(icon.children[0].source).split("_weiss_")[1]
            })
        }

        // A type that offers no foot switch takes the pedal away, and its picture with it.
        function test_retypedRowDropsThePedalPicture() {
            var page = open(1, ["Bipolar_Pinzette", "Bipolar_Pinzette", "Bipolar_Pinzette"])
            var id = Fixture.instrumentId(0, 2)
            var name = Fixture.instrumentName(0, 2)
            var cells = visibleNamed(page, "activationCell")
            cells.sort(function(a, b) { return a.mapToItem(root, 0, 0).y - b.mapToItem(root, 0, 0).y })
            Fixture.startLog()
            mouseClick(cells[2])
            choose(findAll(dialogLoader.item, "activationList", [])[0], "ACTIVATION_1FUSS")
            tryVerify(function() { return drawnActivations(page, 2).indexOf("1FuS.png") >= 0 }, 3000,
                      "drawn: " + drawnActivations(page, 2))

            dialogLoader.showDialog("ChooseTypeDialog", ["Bipolar_Pinzette", id, "L0"])
            findAll(dialogLoader.item, "typeList", [])[0].chosen("Bipolar_Schere", "Bipolar scissors", "", 0, false)
            tryCompare(dialogLoader, "dialog", "EditInstrumentDialog")
            // The name is kept: nothing but the type change reaches the row.
            findAll(dialogLoader.item, "instrumentNameField", [])[0].text = name
            mouseClick(findAll(dialogLoader.item, "rightButton", [])[0])
            compare(Fixture.effectiveType(0, 2), "Bipolar_Schere")
            compare(Fixture.instrumentName(0, 2), name)
            var drawn = drawnActivations(page, 2)
            verify(drawn.indexOf("1FuS.png") < 0, "drawn: " + drawn)
            // As a page opened afresh on the same program draws it.
            compare(drawnActivations(reopen(), 2), drawn)
            compare(Fixture.loggedProblems(), [])
        }

        // "Ja" changes the type in this level only, and the name goes only where the type
        // went, also past a level that already had the new type; nothing of it is a problem
        // worth a log line.
        function test_typeChangeInOneLevel_data() {
            return [
                { tag: "other level keeps its type", otherType: "Monopolar_Fussschalter" },
                { tag: "other level had the new type", otherType: "APC_Sonde" },
            ]
        }
        function test_typeChangeInOneLevel(data) {
            var page = open(2, ["Monopolar_Fussschalter"])
            // As the dialog does it: the type in that level only, then its name there.
            if (data.otherType !== "Monopolar_Fussschalter") {
                ProgramViewController.setInstrumentType(Fixture.instrumentId(1, 0), data.otherType, false)
                ProgramViewController.renameInstrument(Fixture.instrumentId(1, 0), "Other probe", false)
            }
            var otherName = Fixture.instrumentName(1, 0)
            verify(otherName !== "")
            Fixture.startLog()
            dialogLoader.showDialog("ChooseTypeDialog", ["Monopolar_Fussschalter", Fixture.instrumentId(0, 0), "L0"])
            findAll(dialogLoader.item, "typeList", [])[0].chosen("APC_Sonde", "Argon probe", "", 0, false)
            tryCompare(dialogLoader, "dialog", "AliasQuestionDialog")
            mouseClick(findAll(dialogLoader.item, "leftButton", [])[0])
            tryCompare(dialogLoader, "dialog", "EditInstrumentDialog")
            compare(dialogLoader.item.changeAllSubprograms, false)
            findAll(dialogLoader.item, "instrumentNameField", [])[0].text = "Probe"
            mouseClick(findAll(dialogLoader.item, "rightButton", [])[0])

            compare(Fixture.effectiveType(0, 0), "APC_Sonde")
            compare(Fixture.instrumentName(0, 0), "Probe")
            compare(Fixture.effectiveType(1, 0), data.otherType)
            compare(Fixture.instrumentName(1, 0), otherName)
            compare(Fixture.loggedProblems(), [])
        }

        // Choosing a coag mode for a new instrument without gas checks no flow and says nothing.
        function test_coagModeOfANewInstrumentWithoutGas() {
            var page = open(1, ["Monopolar_Handgriff"])
            mouseClick(visibleNamed(page, "addInstrument")[0])
            choose(findAll(dialogLoader.item, "bipoList", [])[0], "Bipolar_Pinzette")
            tryCompare(visibleNamed(page, "instrumentEntry"), "length", 2)
            Fixture.startLog()
            var cells = visibleNamed(page, "coagModeCell")
            cells.sort(function(a, b) { return a.mapToItem(root, 0, 0).y - b.mapToItem(root, 0, 0).y })
            mouseClick(cells[1])
            compare(dialogLoader.dialog, "ModeDialog")
            choose(findAll(dialogLoader.item, "modeList", [])[0], "COAG_C_BIPOLAR")
            tryCompare(cells[1], "text", "coagC bipolar")
            compare(Fixture.loggedProblems(), [])
        }

        // Levels A B C (L0 L1 L2): the dragged level moves in front of the level it is dropped
        // on, to the end on the add line or below the list, and nowhere when dropped elsewhere,
        // in front of the level behind it, or back on its own place; only a move marks the set.
        function test_levelDrag_data() {
            return [
                { tag: "C onto A", from: 2, to: "level 0", expected: ["L2", "L0", "L1"] },
                { tag: "B onto A", from: 1, to: "level 0", expected: ["L1", "L0", "L2"] },
                { tag: "A onto C", from: 0, to: "level 2", expected: ["L1", "L0", "L2"] },
                { tag: "A onto the add line", from: 0, to: "add line", expected: ["L1", "L2", "L0"] },
                { tag: "A below the list", from: 0, to: "below", expected: ["L1", "L2", "L0"] },
                { tag: "B elsewhere", from: 1, to: "program line", expected: ["L0", "L1", "L2"] },
                { tag: "A onto B", from: 0, to: "level 1", expected: ["L0", "L1", "L2"] },
                { tag: "C onto the add line", from: 2, to: "add line", expected: ["L0", "L1", "L2"] },
                { tag: "C up and back", from: 2, to: "away and back", dy: -90, expected: ["L0", "L1", "L2"] },
                { tag: "A down and back", from: 0, to: "away and back", dy: 90, expected: ["L0", "L1", "L2"] },
            ]
        }
        function test_levelDrag(data) {
            var page = open(3, ["Monopolar_Handgriff"])
            compare(levelTexts(page), ["L0", "L1", "L2"])
            var headers = visibleNamed(page, "levelHeader")
            headers.sort(function(a, b) { return a.mapToItem(root, 0, 0).y - b.mapToItem(root, 0, 0).y })
            var handle = findAll(headers[data.from], "levelDragHandle", [])[0]
            var to
            if (data.to === "add line") {
                to = centerIn(findAll(page, "addLevel", [])[0])
            } else if (data.to === "below") {
                var list = findAll(page, "levelList", [])[0]
                var last = list.mapToItem(root, 0, list.contentHeight)
                verify(last.y + 30 < list.mapToItem(root, 0, list.height).y, "room below the levels")
                to = Qt.point(list.mapToItem(root, list.width / 2, 0).x, last.y + 20)
            } else if (data.to === "program line") {
                to = centerIn(findAll(page, "programName", [])[0])
            } else if (data.to !== "away and back") {
                to = centerIn(headers[Number(data.to.split(" ")[1])])
            }
            verify(!Fixture.modified())
            if (data.to === "away and back")
                awayAndBack(handle, data.dy)
            else
                dragTo(handle, to)
            compare(Fixture.levelNames(), data.expected)
            tryVerify(function() { return levelTexts(page).join("|") === data.expected.join("|") }, 3000,
                      "drawn: " + levelTexts(page).join("|"))
            compare(Fixture.modified(), data.expected.join("|") !== "L0|L1|L2")
        }

        function shadesApart(one, other) {
            var most = 0
            for (var at = 1; at < one.length; at += 2)
                most = Math.max(most, Math.abs(parseInt(one.substr(at, 2), 16) - parseInt(other.substr(at, 2), 16)))
            return one.length === other.length ? most : 255
        }
        // While the pointer holds a row over the others, the row is drawn whole above them:
        // what the window shows inside the row stays the same when the rows beneath vanish.
        function drawnOverTheRows(body, beneath, pointer, clip) {
            for (var at = body; at; at = at.parent) {
                if (!at.visible)
                    return "the dragged row is hidden"
                if (at.opacity !== 1)
                    return "the dragged row is drawn at opacity " + at.opacity
            }
            // The rows laid out and drawn as they stand after the last move.
            waitForRendering(root)
            var corner = body.mapToItem(root, 0, 0)
            if (pointer.x < corner.x || pointer.x > corner.x + body.width
                    || pointer.y < corner.y || pointer.y > corner.y + body.height)
                return "the dragged row is not under the pointer"
            var shownArea = clip.mapToItem(root, 0, 0)
            // Inside the row's edges, which may fall between pixels.
            var left = Math.ceil(Math.max(corner.x, shownArea.x)) + 1
            var top = Math.ceil(Math.max(corner.y, shownArea.y)) + 1
            var right = Math.floor(Math.min(corner.x + body.width, shownArea.x + clip.width)) - 1
            var bottom = Math.floor(Math.min(corner.y + body.height, shownArea.y + clip.height)) - 1
            var withRows = grabImage(root)
            for (var i = 0; i < beneath.length; ++i)
                beneath[i].opacity = 0
            waitForRendering(root)
            var withoutRows = grabImage(root)
            for (i = 0; i < beneath.length; ++i)
                beneath[i].opacity = 1
            if (withRows.width !== root.width || withoutRows.width !== root.width)
                return "the window cannot be grabbed"
            var colours = {}
            for (var y = top; y < bottom; y += 2) {
                for (var x = left; x < right; x += 2) {
                    var shown = String(withRows.pixel(x, y))
                    // A scaled pictogram may differ by a shade from one picture to the next.
                    if (shadesApart(shown, String(withoutRows.pixel(x, y))) > 24)
                        return "a row beneath shows through at " + x + "," + y
                    colours[shown] = true
                }
            }
            if (Object.keys(colours).length < 2)
                return "the dragged row draws nothing"
            return ""
        }
        function holdOver(handle, to) {
            var from = centerIn(handle)
            mousePress(root, from.x, from.y)
            var steps = 12
            for (var i = 1; i <= steps; ++i) {
                mouseMove(root, from.x + (to.x - from.x) * i / steps, from.y + (to.y - from.y) * i / steps)
                wait(0)
            }
            return to
        }

        // A level held over the first level, an instrument held over the first instrument, and
        // the first instrument of level A held over the first row of level B, half a row off so
        // that the rows do not line up.
        function test_draggedRowIsDrawnOverTheRows_data() {
            return [
                { tag: "level C over A", row: "level" },
                { tag: "instrument I3 over I1", row: "instrument" },
                { tag: "instrument of level A over the first row of level B", row: "next level" },
            ]
        }
        function test_draggedRowIsDrawnOverTheRows(data) {
            var types = ["Monopolar_Handgriff", "Bipolar_Pinzette", "Monopolar_Fussschalter"]
            var page = open(data.row === "level" ? 3 : data.row === "next level" ? 2 : 1, types)
            var list = findAll(page, "levelList", [])[0]
            var rows = visibleNamed(page, data.row === "level" ? "levelHeader" : "instrumentEntry")
            rows.sort(function(a, b) { return a.mapToItem(root, 0, 0).y - b.mapToItem(root, 0, 0).y })
            var handle, body, beneath
            if (data.row === "level") {
                handle = findAll(rows[2], "levelDragHandle", [])[0]
                body = rows[2].parent.parent
                var level = body.parent
                beneath = []
                for (var i = 0; i < list.contentItem.children.length; ++i)
                    if (list.contentItem.children[i] !== level)
                        beneath.push(list.contentItem.children[i])
            } else if (data.row === "next level") {
                // Three instruments in each of the two levels: the first of A over the first of B.
                compare(rows.length, 6)
                handle = findAll(rows[0], "instrumentDragHandle", [])[0]
                body = handle.parent.parent.parent
                beneath = rows.slice(3)
            } else {
                handle = findAll(rows[2], "instrumentDragHandle", [])[0]
                body = handle.parent.parent.parent
                beneath = rows.slice(0, 2)
            }
            var over = data.row === "next level" ? rows[3] : rows[0]
            var pointer = holdOver(handle, centerIn(over, over.height / 3))
            var problem = drawnOverTheRows(body, beneath, pointer, list)
            mouseRelease(root, pointer.x, pointer.y)
            wait(0)
            verify(problem === "", problem)
        }

        // Instruments I1 I2 I3 of one level, the same rules.
        function test_instrumentDrag_data() {
            return [
                { tag: "I3 onto I1", from: 2, to: 0, expected: [2, 0, 1] },
                { tag: "I2 onto I1", from: 1, to: 0, expected: [1, 0, 2] },
                { tag: "I1 onto I3", from: 0, to: 2, expected: [1, 0, 2] },
                { tag: "I1 onto the add line", from: 0, to: "add line", expected: [1, 2, 0] },
                { tag: "I3 onto the add line", from: 2, to: "add line", expected: [0, 1, 2] },
                { tag: "I2 elsewhere", from: 1, to: "program line", expected: [0, 1, 2] },
                { tag: "I1 onto I2", from: 0, to: 1, expected: [0, 1, 2] },
                { tag: "I3 up and back", from: 2, to: "away and back", dy: -75, expected: [0, 1, 2] },
                { tag: "I2 up and back", from: 1, to: "away and back", dy: -45, expected: [0, 1, 2] },
                { tag: "I1 down and back", from: 0, to: "away and back", dy: 75, expected: [0, 1, 2] },
            ]
        }
        function test_instrumentDrag(data) {
            var types = ["Monopolar_Handgriff", "Bipolar_Pinzette", "Monopolar_Fussschalter"]
            var page = open(1, types)
            var names = types.map(function(type) { return type + " name" })
            compare(instrumentTexts(page), names)
            var entries = visibleNamed(page, "instrumentEntry")
            entries.sort(function(a, b) { return a.mapToItem(root, 0, 0).y - b.mapToItem(root, 0, 0).y })
            var handle = findAll(entries[data.from], "instrumentDragHandle", [])[0]
            var to
            if (data.to === "add line")
                to = centerIn(visibleNamed(page, "addInstrument")[0])
            else if (data.to === "program line")
                to = centerIn(findAll(page, "programName", [])[0])
            else if (data.to !== "away and back")
                to = centerIn(findAll(entries[data.to], "instrumentName", [])[0])
            verify(!Fixture.modified())
            if (data.to === "away and back")
                awayAndBack(handle, data.dy)
            else
                dragTo(handle, to)
            var expected = data.expected.map(function(i) { return names[i] })
            for (var i = 0; i < 3; ++i)
                compare(Fixture.instrumentName(0, i), expected[i])
            tryVerify(function() { return instrumentTexts(page).join("|") === expected.join("|") }, 3000,
                      "drawn: " + instrumentTexts(page).join("|"))
            compare(Fixture.modified(), data.expected.join("|") !== "0|1|2")
        }
    }
}
