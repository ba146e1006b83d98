import QtQuick 2.15
import QtTest 1.15

// The main window as the application builds it, with its own page, synchronisation and
// dialog loaders, driven with the mouse and the keys over the real controllers.
TestCase {
    id: test
    name: "WindowDialogs"
    when: windowShown

    property var window: null
    // The language a test switched away from, given back when it ends.
    property string languageBefore: ""
    // Synchronisation runs that showed their page since the window opened.
    property int runsStarted: 0

    SignalSpy { id: endedEarly; target: SynchronizeService; signalName: "syncTimeout" }
    Connections {
        target: SynchronizeService
        function onIsActiveChanged() {
            if (SynchronizeService.isActive)
                test.runsStarted += 1
        }
    }

    function findAll(item, name, found) {
        if (item.objectName === name)
            found.push(item)
        for (var i = 0; i < item.children.length; ++i)
            findAll(item.children[i], name, found)
        return found
    }
    function shown(item) {
        for (var at = item; at; at = at.parent)
            if (!at.visible) return false
        return true
    }
    function named(item, name) {
        var all = findAll(item, name, []).filter(shown)
        return all.length > 0 ? all[0] : null
    }
    function withText(item, text) {
        if (item.text === text && shown(item))
            return item
        for (var i = 0; i < item.children.length; ++i) {
            var found = withText(item.children[i], text)
            if (found)
                return found
        }
        return null
    }
    function inWindow(name) { return named(window.contentItem, name) }
    function dialogLoader() { return findAll(window.contentItem, "dialogLoader", [])[0] }
    function dialog() { return dialogLoader().item }
    function copyPage() { return findAll(window.contentItem, "moduleLoader", [])[0].item }
    function click(item, what) {
        verify(item, what)
        verify(shown(item), what + " is shown")
        mouseClick(item)
    }

    // A window as after the sign-in, on the copy page with the set "Mine1" shown.
    function openWindow() {
        runsStarted = 0
        LoginViewController.logouts = 0
        // As the application starts: outside the edit page, also after a window that was
        // closed while it was open.
        CopyViewController.resetStackView()
        Fixture.loadSet()
        MainViewController.setCurrentPageAsInt(3)
        var component = Qt.createComponent("qrc:/Gui/main.qml")
        compare(component.status, Component.Ready, component.errorString())
        window = component.createObject(null)
        verify(window)
        window.requestActivate()
        tryVerify(function() { return window.active }, 5000, "the window has the keys")
        showSet()
    }
    function showSet() {
        tryVerify(function() { return copyPage() !== null && copyPage().objectName === "copyPage" })
        CopyViewController.selectUserSetById(Fixture.localId())
        tryVerify(function() { return copyPage().showSet }, 3000, "the set is shown")
    }
    function openEditPage() {
        click(inWindow("editButton"), "Bearbeiten")
        tryVerify(function() { return inWindow("editPage") !== null })
        var edit = inWindow("editPage")
        waitForRendering(edit)
        return edit
    }
    // The synchronisation the user starts from the server bubble, run to its end.
    function synchronize() {
        Fixture.connectServer()
        tryVerify(function() { return Fixture.serverConnected() }, 10000 * TestTime.factor, "server connected")
        var before = runsStarted
        click(inWindow("serverStatusIcon"), "server status")
        click(named(dialog(), "syncButton"), "Manuell synchronisieren")
        tryCompare(test, "runsStarted", before + 1, 10000 * TestTime.factor)
        verify(inWindow("synchronizeLoader").item !== null, "the synchronisation page shows")
        tryVerify(function() { return !SynchronizeService.isActive }, 20000 * TestTime.factor, "the run ends")
        tryVerify(function() { return inWindow("synchronizeLoader") === null
                                      || inWindow("synchronizeLoader").item === null })
        compare(endedEarly.count, 0, "the run completed")
    }

    function cleanup() {
        if (languageBefore !== "") {
            TranslationService.switchLanguage(languageBefore)
            languageBefore = ""
        }
        if (window) {
            window.closeWindow = true
            window.destroy()
            window = null
        }
        wait(0)
        MainViewController.setCurrentPageAsInt(5)
    }

    // Every dialog with a text field takes the keys as it opens, with nothing clicked into
    // it: in a window where nothing has had the keys yet and after a synchronisation, whose
    // page takes every key while it runs.
    function test_dialogFieldTakesTheKeys_data() {
        var dialogs = [
            { tag: "new program", button: "addProgram", field: "programNameField" },
            { tag: "save under", button: "editSave", field: "userSetNameField" },
            { tag: "new program group", dialog: "EditProgramGroupNameDialog", p: "NEUTRAL", field: "groupNameField" },
            { tag: "new subprogram", dialog: "AddLevelDialog", field: "levelNameField" },
            { tag: "rename program", dialog: "RenameProgramDialog", p: "P1", field: "programNameField" },
            { tag: "instrument", dialog: "EditInstrumentDialog",
              p: ["5001", "Ostrix® mine", "Monopolar_Handgriff", "Monopolar", "", "E1"], field: "instrumentNameField" },
            { tag: "mode values", cell: "coagEffectCell", field: "sliderInputField", numeric: true },
        ]
        var rows = []
        for (var i = 0; i < dialogs.length; ++i) {
            for (var run = 0; run < 2; ++run) {
                var row = Object.assign({}, dialogs[i])
                row.afterRun = run === 1
                row.tag = dialogs[i].tag + (run === 1 ? ", after a synchronisation" : ", fresh window")
                rows.push(row)
            }
        }
        return rows
    }
    function test_dialogFieldTakesTheKeys(data) {
        openWindow()
        if (data.afterRun) {
            synchronize()
            showSet()
        }
        if (data.cell) {
            click(named(copyPage(), "programEntry"), "program")
            tryVerify(function() { return inWindow("programPage") !== null })
            waitForRendering(inWindow("programPage"))
            var cell = named(inWindow("programPage"), data.cell)
            var cellText = cell.text
            click(cell, data.cell)
        } else {
            var edit = openEditPage()
            if (data.button)
                click(named(edit, data.button), data.button)
            else
                dialogLoader().showDialog(data.dialog, data.p)
        }
        tryVerify(function() { return dialog() !== null })
        waitForRendering(dialog())
        var field = named(dialog(), data.field)
        verify(field, data.field)
        var before = field.text
        var expected = before + "XY"
        if (data.numeric) {
            // A value: its last digit typed anew.
            var digit = before.slice(-1) === "7" ? "6" : "7"
            keyClick(Qt.Key_Backspace)
            keyClick(digit)
            expected = before.slice(0, -1) + digit
        } else {
            keyClick("X")
            keyClick("Y")
        }
        verify(field.activeFocus, "the field has the keys")
        compare(field.displayText, expected)
        click(named(dialog(), "leftButton"), "Abbrechen")
        tryVerify(function() { return dialog() === null })
        // Cancelled: the field giving up the keys as it goes changes nothing.
        if (data.cell) {
            wait(50)
            compare(named(inWindow("programPage"), data.cell).text, cellText)
        }
    }

    // Return in a name field confirms the dialog as its OK button does; what it made is drawn.
    function test_returnConfirmsTheName_data() {
        return [
            { tag: "new program", button: "addProgram", drawn: "XY" },
            { tag: "new program group", dialog: "EditProgramGroupNameDialog", p: "NEUTRAL", drawn: "XY" },
            { tag: "new subprogram", dialog: "AddLevelDialog" },
            { tag: "rename program", dialog: "RenameProgramDialog", p: "P1" },
        ]
    }
    function test_returnConfirmsTheName(data) {
        openWindow()
        var edit = openEditPage()
        if (data.button)
            click(named(edit, data.button), data.button)
        else
            dialogLoader().showDialog(data.dialog, data.p)
        tryVerify(function() { return dialog() !== null })
        waitForRendering(dialog())
        keyClick("X")
        keyClick("Y")
        keyClick(Qt.Key_Return)
        tryVerify(function() { return dialog() === null }, 3000, "Return closes the dialog")
        if (data.drawn) {
            tryVerify(function() { return withText(inWindow("editPage"), data.drawn) !== null },
                      3000, data.drawn + " is drawn on the edit page")
        }
    }

    // Return in a value field of the value picker confirms it as OK does: the typed value (held
    // to its range) is saved and drawn in the program's row.
    function test_returnConfirmsTheValue_data() {
        return [
            { tag: "mode value", over: false },
            { tag: "mode value over its maximum", over: true },
        ]
    }
    function test_returnConfirmsTheValue(data) {
        openWindow()
        click(named(copyPage(), "programEntry"), "program")
        tryVerify(function() { return inWindow("programPage") !== null })
        waitForRendering(inWindow("programPage"))
        var cell = named(inWindow("programPage"), "coagEffectCell")
        var before = cell.text
        click(cell, "coagEffectCell")
        tryVerify(function() { return dialog() !== null && dialogLoader().dialog === "ValuePicker" })
        waitForRendering(dialog())
        var model = ProgramViewController.getModeModel()
        var row = model.index(0, 0)
        var minimum = model.data(row, 259), maximum = model.data(row, 260)
        var step = model.data(row, 261), decimals = model.data(row, 262)
        var current = model.data(row, 263)
        verify(maximum - minimum >= 2 * step, "room for another value")
        var wanted = data.over ? maximum : (current - minimum >= step ? current - step : current + step)
        var typed = data.over ? "99" : (decimals > 0 ? Number(wanted).toFixed(decimals) : String(wanted))
        var field = named(dialog(), "sliderInputField")
        verify(field.activeFocus, "the value field has the keys")
        keyClick(Qt.Key_A, Qt.ControlModifier)
        for (var i = 0; i < typed.length; ++i)
            keyClick(typed[i])
        keyClick(Qt.Key_Return)
        tryVerify(function() { return dialog() === null }, 3000, "Return closes the picker")
        compare(dialogLoader().dialog, "ValuePicker")
        verify(!ProgramViewController.getModeModel(), "the edit ended")
        tryVerify(function() { return named(inWindow("programPage"), "coagEffectCell").text !== before }, 3000,
                  "the new value is drawn: " + named(inWindow("programPage"), "coagEffectCell").text)
        // Opened again, the picker shows the saved value.
        click(named(inWindow("programPage"), "coagEffectCell"), "coagEffectCell")
        tryVerify(function() { return dialog() !== null && dialogLoader().dialog === "ValuePicker" })
        model = ProgramViewController.getModeModel()
        compare(model.data(model.index(0, 0), 263), wanted)
        click(named(dialog(), "leftButton"), "Abbrechen")
    }

    // Every dialog title of the copy, edit and program pages is drawn whole in both languages:
    // not cut, within its box, which grows for a title of more lines.
    function test_dialogTitlesAreWhole_data() {
        return [
            { tag: "German", language: "Deutsch", addGroup: "Neue Programmgruppe hinzufügen", error: "Fehler" },
            { tag: "English", language: "English", addGroup: "Add new program group", error: "Error" },
        ]
    }
    function test_dialogTitlesAreWhole(data) {
        openWindow()
        languageBefore = TranslationService.languageName()
        verify(TranslationService.switchLanguage(data.language))
        var setId = Fixture.localId()
        var edit = openEditPage()
        var groupId = named(edit, "groupEntry").groupId
        click(named(copyPage(), "editCancel"), "Abbrechen")
        tryVerify(function() { return !copyPage().editingOpen })
        click(named(copyPage(), "programEntry"), "program")
        tryVerify(function() { return inWindow("programPage") !== null })
        waitForRendering(inWindow("programPage"))
        var instrument = named(inWindow("programPage"), "instrumentEntry")
        var id = instrument.instrumentId
        var name = ProgramViewController.getInstrumentName(id)
        var type = instrument.roles.instrumentTypeRole
        var dialogs = [
            ["Quilo3ConnectionDialog"], ["Quilo3DownloadDialog"], ["Quilo3UserSetUploadDialog"],
            ["Quilo3VersionMismatchDialog"], ["ExportStatusDialog"], ["ServerConnectionDialog"],
            ["ReloginPromptDialog", [3]],
            ["InformationDialog", [data.error, "-"]],
            ["CancelEditDialog", "ProgrammPage"], ["EditAddProgramGroupDialog"],
            ["EditProgramGroupNameDialog", "NEUTRAL"], ["EditAddProgramDialog", [setId, groupId, 0]],
            ["EditChangeIconDialog", [groupId, 0]], ["SaveUserSetDialog", [true, 3]],
            ["OverwriteUserSetDialog"], ["SaveCopyChangesDialog", [true]],
            ["AddLevelDialog"], ["RenameProgramDialog", "P1"], ["AddSubInstrumentDialog", [id, 0]],
            ["ModeDialog", ["Coag", ProgramViewController.getCoagModes(id), id, "Coag Mode", 0]],
            ["InstrumentActivationDialog", [id, 0]],
            ["EditInstrumentDialog", [id, name, type, type, "", "E1"]],
            ["ChooseTypeDialog", [type, id, "E1"]],
            ["AliasQuestionDialog", [type, type, "", id, "E1"]],
        ]
        for (var i = 0; i < dialogs.length; ++i) {
            var dialogName = dialogs[i][0]
            dialogLoader().showDialog(dialogName, dialogs[i][1])
            tryVerify(function() { return dialog() !== null && dialogLoader().dialog === dialogName })
            waitForRendering(dialog())
            var titles = findAll(dialog(), "dialogTitle", []).filter(shown)
            verify(titles.length > 0, dialogName + " has a title")
            for (var t = 0; t < titles.length; ++t) {
                var title = titles[t]
                var what = dialogName + " \"" + title.text + "\""
                verify(title.text !== "", what + " is empty")
                verify(!title.truncated, what + " is cut")
                verify(title.contentWidth <= title.width + 1, what + " is wider than its place")
                var box = title.parent
                verify(title.y >= 0 && title.y + title.height <= box.height, what + " leaves its box")
            }
            if (dialogName === "EditAddProgramGroupDialog")
                compare(titles[0].text, data.addGroup)
        }
    }

    // An import that files nothing is told in the window's language, on whichever page the
    // user is, naming the file, and drawn whole.
    function test_importRefusalInBothLanguages_data() {
        return [
            { tag: "German, copy page", language: "Deutsch", elsewhere: false, header: "Nicht importiert",
              message: "Die Datei „Kaputt.xml“ wurde nicht importiert: Sie ist kein lesbares Anwenderset." },
            { tag: "English, another page", language: "English", elsewhere: true, header: "Not imported",
              message: "The file “Kaputt.xml” was not imported: it is not a readable user set." },
        ]
    }
    function test_importRefusalInBothLanguages(data) {
        openWindow()
        languageBefore = TranslationService.languageName()
        verify(TranslationService.switchLanguage(data.language))
        if (data.elsewhere) {
            click(inWindow("moduleMenuButton"), "module menu")
            click(named(dialog(), "moduleTileContact"), "contact")
            tryCompare(MainViewController, "currentPage", 2)
        }
        var path = Fixture.unreadableFile("Kaputt.xml")
        verify(path !== "")
        CopyViewController.importUserSet(path)
        tryVerify(function() { return dialog() !== null && dialogLoader().dialog === "InformationDialog" })
        waitForRendering(dialog())
        compare(named(dialog(), "dialogTitle").text, data.header)
        var message = named(dialog(), "informationMessage")
        compare(message.text, data.message)
        verify(message.contentHeight <= message.height + 1, "the message is drawn whole")
        verify(message.contentWidth <= message.width + 1, "the message stays in its box")
        click(named(dialog(), "okButton"), "OK")
        tryVerify(function() { return dialog() === null })
    }

    // The name question and its overwrite question, reached from every way of leaving a
    // changed set: another module, logging out, closing the window, a manual synchronisation.
    function leaveBy(target) {
        if (target === "module") {
            click(inWindow("moduleMenuButton"), "module menu")
            click(named(dialog(), "moduleTileContact"), "Kontakt")
        } else if (target === "logout") {
            click(inWindow("userIcon"), "user menu")
            tryVerify(function() { return withText(dialog(), "Abmelden") !== null }, 3000, "Abmelden")
            click(withText(dialog(), "Abmelden"), "Abmelden")
        } else if (target === "close") {
            window.close()
        } else if (target === "synchronize") {
            Fixture.connectServer()
            click(inWindow("serverStatusIcon"), "server status")
            click(named(dialog(), "syncButton"), "Manuell synchronisieren")
        }
        tryVerify(function() { return dialog() !== null && dialogLoader().dialog === "SaveCopyChangesDialog" })
        click(named(dialog(), "rightButton"), "Speichern")
        tryVerify(function() { return dialog() !== null && dialogLoader().dialog === "SaveUserSetDialog" })
    }
    // A changed set: the first group renamed with the keys.
    function editSet() {
        var edit = openEditPage()
        var groupName = named(edit, "groupNameField")
        mouseClick(groupName)
        keyClick(Qt.Key_End)
        keyClick("X")
        compare(groupName.displayText, "G1X")
        verify(CopyViewController.isUserSetModified(Fixture.localId()))
        return edit
    }
    function verifyStillEditing(edit) {
        compare(dialog(), null)
        compare(MainViewController.currentPage, 3)
        verify(window.visible, "the window stays open")
        verify(copyPage().editingOpen, "the edit page stays")
        compare(named(edit, "groupNameField").displayText, "G1X")
        verify(CopyViewController.isUserSetModified(Fixture.localId()), "the edits stay")
        compare(LoginViewController.logouts, 0)
        compare(runsStarted, 0)
        verify(Fixture.templateText("Mine1").indexOf('Name="G1X"') < 0, "nothing saved")
    }

    function test_cancelledNameKeepsTheEdits_data() {
        var rows = []
        var targets = ["module", "logout", "close", "synchronize"]
        for (var i = 0; i < targets.length; ++i) {
            rows.push({ tag: targets[i] + ", Abbrechen", target: targets[i], background: false })
            rows.push({ tag: targets[i] + ", background", target: targets[i], background: true })
        }
        return rows
    }
    function test_cancelledNameKeepsTheEdits(data) {
        openWindow()
        var edit = editSet()
        leaveBy(data.target)
        if (data.background)
            mouseClick(named(dialog(), "dialogBackground"), 5, 5)
        else
            click(named(dialog(), "leftButton"), "Abbrechen")
        verifyStillEditing(edit)
        wait(50)
        verifyStillEditing(edit)
        // The keys are back where they were before the questions.
        keyClick("Z")
        compare(named(edit, "groupNameField").displayText, "G1XZ")
    }

    // The set is saved under its own name, so the overwrite question comes; after "Ja" what
    // the user asked for is done, also when "Nein" went back to the name first.
    function test_overwriteThenWhatWasAsked_data() {
        var rows = []
        var targets = ["module", "logout", "close", "synchronize"]
        for (var i = 0; i < targets.length; ++i) {
            rows.push({ tag: targets[i], target: targets[i], no: false })
            rows.push({ tag: targets[i] + ", Nein first", target: targets[i], no: true })
        }
        return rows
    }
    function test_overwriteThenWhatWasAsked(data) {
        openWindow()
        editSet()
        leaveBy(data.target)
        compare(named(dialog(), "userSetNameField").text, "Mine1")
        click(named(dialog(), "rightButton"), "Speichern")
        tryVerify(function() { return dialog() !== null && dialogLoader().dialog === "OverwriteUserSetDialog" })
        if (data.no) {
            click(named(dialog(), "leftButton"), "Nein")
            tryVerify(function() { return dialog() !== null && dialogLoader().dialog === "SaveUserSetDialog" })
            compare(named(dialog(), "userSetNameField").text, "Mine1")
            click(named(dialog(), "rightButton"), "Speichern")
            tryVerify(function() { return dialog() !== null && dialogLoader().dialog === "OverwriteUserSetDialog" })
        }
        click(named(dialog(), "rightButton"), "Ja")
        tryVerify(function() { return Fixture.templateText("Mine1").indexOf('Name="G1X"') >= 0 }, 5000, "saved")
        if (data.target === "module") {
            tryCompare(MainViewController, "currentPage", 2)
        } else if (data.target === "logout") {
            tryCompare(LoginViewController, "logouts", 1)
        } else if (data.target === "close") {
            tryCompare(window, "visible", false)
        } else if (data.target === "synchronize") {
            tryCompare(test, "runsStarted", 1, 10000 * TestTime.factor)
            tryVerify(function() { return !SynchronizeService.isActive }, 20000 * TestTime.factor, "the run ends")
        }
        if (data.target !== "logout")
            compare(LoginViewController.logouts, 0)
        if (data.target !== "synchronize")
            compare(runsStarted, 0)
    }

    // Another pictogram for a group, or a setup switch turned, is an edit like any other: each
    // way out asks to save it, and wherever the set is shown outside the edit page afterwards it
    // is drawn as its file holds it. The page offers no setup switch; it is turned through the
    // controller as a page would.
    function drawnChange(data) {
        if (data.change === "icon") {
            var pictogram = named(copyPage(), "groupPictogram")
            return pictogram ? String(pictogram.source) : ""
        }
        var setup = named(copyPage(), "setupSwitch")
        return setup ? String(setup.source) : ""
    }
    function fileHoldsChange(data) {
        var text = Fixture.templateText("Mine1")
        if (data.change === "icon")
            return text.indexOf('Piktogrammidentifier="' + data.pictogram + '"') >= 0
        return text.indexOf('AutostartErlaubt="AUS"') >= 0
    }
    function verifyDrawnAsFile(data, what) {
        tryVerify(function() { return copyPage() && copyPage().showSet && !copyPage().editingOpen
                                      && drawnChange(data) !== "" }, 5000, what + ": the set is shown")
        var changed = fileHoldsChange(data)
        var drawn = drawnChange(data)
        if (data.change === "icon")
            compare(drawn.endsWith(data.image), changed, what + ": drawn " + drawn)
        else
            compare(drawn.endsWith("checkbox_aus.png"), changed, what + ": drawn " + drawn)
    }
    // Bearbeiten and Abbrechen: with nothing changed since, no question, and the same drawn.
    function verifyEditCancelIsSilent(data) {
        openEditPage()
        click(named(copyPage(), "editCancel"), "Abbrechen")
        tryVerify(function() { return !copyPage().editingOpen }, 3000, "the edit page closes")
        compare(dialog(), null, "no question")
        verifyDrawnAsFile(data, "after Bearbeiten and Abbrechen")
    }
    function test_iconOrSetupSwitchAsksToSave_data() {
        var rows = []
        var changes = ["icon", "setup switch"]
        var targets = ["module", "logout", "close", "synchronize"]
        var answers = ["Speichern", "Nicht speichern", "Abbrechen"]
        for (var c = 0; c < changes.length; ++c)
            for (var t = 0; t < targets.length; ++t)
                for (var a = 0; a < answers.length; ++a)
                    rows.push({ tag: changes[c] + ", " + targets[t] + ", " + answers[a],
                                change: changes[c] === "icon" ? "icon" : "setup",
                                target: targets[t], answer: answers[a] })
        return rows
    }
    function test_iconOrSetupSwitchAsksToSave(data) {
        openWindow()
        verify(Fixture.templateText("Mine1").indexOf('Piktogrammidentifier="GYN"') >= 0)
        verify(Fixture.templateText("Mine1").indexOf('AutostartErlaubt="EIN"') >= 0)
        var edit = openEditPage()
        if (data.change === "icon") {
            click(named(edit, "groupIcon"), "the group's pictogram")
            tryVerify(function() { return dialog() !== null && dialogLoader().dialog === "EditChangeIconDialog" })
            waitForRendering(dialog())
            var icons = named(dialog(), "iconList")
            var first = icons.itemAtIndex(0)
            data.pictogram = icons.model.data(icons.model.index(0, 0), 257)
            data.image = String(icons.model.data(icons.model.index(0, 0), 262)).split("/").pop()
            verify(data.pictogram !== "GYN", "another pictogram: " + data.pictogram)
            click(first, "pictogram " + data.pictogram)
            tryVerify(function() { return dialog() === null })
            tryVerify(function() { return String(named(edit, "groupIcon").source).endsWith(data.image) })
        } else {
            CopyViewController.setSetupParameter(Fixture.localId(), "AUTOSTART_ERLAUBT", false)
        }

        if (data.target === "module") {
            click(inWindow("moduleMenuButton"), "module menu")
            click(named(dialog(), "moduleTileContact"), "Kontakt")
        } else if (data.target === "logout") {
            click(inWindow("userIcon"), "user menu")
            tryVerify(function() { return withText(dialog(), "Abmelden") !== null }, 3000, "Abmelden")
            click(withText(dialog(), "Abmelden"), "Abmelden")
        } else if (data.target === "close") {
            window.close()
        } else {
            Fixture.connectServer()
            tryVerify(function() { return Fixture.serverConnected() }, 10000 * TestTime.factor, "server connected")
            click(inWindow("serverStatusIcon"), "server status")
            click(named(dialog(), "syncButton"), "Manuell synchronisieren")
        }
        tryVerify(function() { return dialog() !== null && dialogLoader().dialog === "SaveCopyChangesDialog" },
                  3000, "the save question")
        compare(fileHoldsChange(data), false, "nothing saved yet")

        if (data.answer === "Nicht speichern") {
            click(named(dialog(), "leftButton"), "Nicht speichern")
        } else {
            click(named(dialog(), "rightButton"), "Speichern")
            tryVerify(function() { return dialog() !== null && dialogLoader().dialog === "SaveUserSetDialog" })
            if (data.answer === "Abbrechen") {
                click(named(dialog(), "leftButton"), "Abbrechen")
            } else {
                click(named(dialog(), "rightButton"), "Speichern")
                tryVerify(function() { return dialog() !== null && dialogLoader().dialog === "OverwriteUserSetDialog" })
                click(named(dialog(), "rightButton"), "Ja")
                tryVerify(function() { return fileHoldsChange(data) }, 5000, "saved")
            }
        }

        if (data.answer === "Abbrechen") {
            // Back to the edits: nothing saved, nothing left; cancelling the edit asks first.
            tryVerify(function() { return dialog() === null })
            verify(copyPage().editingOpen, "the edit page stays")
            compare(fileHoldsChange(data), false)
            compare(LoginViewController.logouts, 0)
            compare(runsStarted, 0)
            verify(window.visible)
            click(named(copyPage(), "editCancel"), "Abbrechen")
            tryVerify(function() { return dialog() !== null && dialogLoader().dialog === "CancelEditDialog" },
                      3000, "the discard question")
            click(named(dialog(), "rightButton"), "Ja")
            verifyDrawnAsFile(data, "after discarding")
            compare(fileHoldsChange(data), false)
            verifyEditCancelIsSilent(data)
            return
        }
        compare(fileHoldsChange(data), data.answer === "Speichern")
        if (data.target === "module") {
            tryCompare(MainViewController, "currentPage", 2)
            click(inWindow("moduleMenuButton"), "module menu")
            click(named(dialog(), "moduleTileCopy"), "Kopieren")
            tryCompare(MainViewController, "currentPage", 3)
            verifyDrawnAsFile(data, "back on the copy page")
            verifyEditCancelIsSilent(data)
        } else if (data.target === "synchronize") {
            tryCompare(test, "runsStarted", 1, 10000 * TestTime.factor)
            tryVerify(function() { return !SynchronizeService.isActive }, 20000 * TestTime.factor, "the run ends")
            compare(endedEarly.count, 0, "the run completed")
            showSet()
            verifyDrawnAsFile(data, "after the run")
            verifyEditCancelIsSilent(data)
        } else if (data.target === "logout") {
            tryCompare(LoginViewController, "logouts", 1)
        } else {
            tryCompare(window, "visible", false)
        }
    }
}
