import QtQuick 2.15
import QtTest 1.15
import "qrc:/Gui/Dialogs"

// The synchronisation error dialog: one row per cause and category, and per list over its
// limit.
TestCase {
    id: testCase
    name: "SyncErrorDialog"
    when: windowShown
    visible: true
    width: 800
    height: 600

    property var closed: []
    QtObject {
        id: dialogLoader
        function closeDialog(accepted) { testCase.closed.push(accepted) }
    }

    Component {
        id: dialogComponent
        SyncErrorDialog { }
    }

    function test_texts_data() {
        var timeout = "Zeitüberschreitung für Synchronisationsvorgang in der Kategorie "
        var rows = [
            { tag: "cancelled", cause: 1, category: 0, lastFile: "",
              title: "Synchronisation abgebrochen",
              message: "Der Synchronisationsvorgang wurde vor Abschluss abgebrochen. Es sind nicht alle aktuelle Dateien des Servers sichtbar.",
              width: 300, height: 200 },
            { tag: "no file awaited", cause: 0, category: 1, lastFile: "",
              title: "Synchronisation fehlgeschlagen", message: timeout + "\"Instrumentenkatalog\".",
              file: "Die letzte angeforderte Datei war:\nKeine", width: 420, height: 230 },
            { tag: "markup in the file name", cause: 0, category: 3, lastFile: "<b>Q3_1001_a.xml</b>",
              title: "Synchronisation fehlgeschlagen", message: timeout + "\"QUILO 3 Downloads\".",
              file: "Die letzte angeforderte Datei war:\n\"<b>Q3_1001_a.xml</b>\"", width: 420, height: 230 },
        ]
        var names = ["Initialisierung", "Instrumentenkatalog", "Service-Center Liste", "QUILO 3 Downloads",
                     "Logdateien", "Software-Updates", "Standard Anwendersets", "QUILO 3 Downloads auf Server",
                     "Initialisierung"]
        var overLimit = [[5, "Software-Updates", "LIST_FIRMWARE", 200],
                         [6, "Standard Anwendersets", "LIST_USERSET_TEMPLATES", 1000],
                         [7, "QUILO 3 Downloads auf Server", "LIST_QUILO3_DOWNLOADS", 20000]]
        for (var i = 0; i < overLimit.length; ++i) {
            var list = overLimit[i]
            rows.push({ tag: list[2] + " over its limit", cause: 2, category: list[0], lastFile: list[2],
                        limit: list[3], title: "Synchronisation fehlgeschlagen",
                        message: "Die Liste \"" + list[1] + "\" des Servers enthält mehr als " + list[3]
                                 + " Einträge und wurde nicht verwendet.",
                        file: "Nicht verwendete Liste:\n\"" + list[2] + "\"", width: 420, height: 230 })
        }
        for (var category = 0; category <= 8; ++category) {
            rows.push({ tag: "category " + category, cause: 0, category: category, lastFile: "LIST_USERSET_TEMPLATES",
                        title: "Synchronisation fehlgeschlagen", message: timeout + "\"" + names[category] + "\".",
                        file: "Die letzte angeforderte Datei war:\n\"LIST_USERSET_TEMPLATES\"",
                        width: 420, height: 230 })
        }
        return rows
    }

    function test_texts(data) {
        var dialog = createTemporaryObject(dialogComponent, testCase,
                                           { cause: data.cause, category: data.category, lastFile: data.lastFile,
                                             limit: data.limit || 0 })
        verify(dialog)
        var box = findChild(dialog, "syncErrorBox")
        compare(box.width, data.width)
        compare(box.height, data.height)
        compare(findChild(dialog, "syncErrorTitle").text, data.title)
        compare(findChild(dialog, "syncErrorMessage").text, data.message)
        var file = findChild(dialog, "syncErrorLastFile")
        compare(file.visible, data.file !== undefined)
        if (data.file !== undefined)
            compare(file.text, data.file)
        compare(file.textFormat, Text.PlainText)
        var message = findChild(dialog, "syncErrorMessage")
        compare(message.textFormat, Text.PlainText)
        // Every line is drawn above the button.
        var last = file.visible ? file : message
        verify(last.y + last.height <= message.parent.height,
               (last.y + last.height) + " > " + message.parent.height)
    }

    function test_okClosesAsAccepted() {
        closed = []
        var dialog = createTemporaryObject(dialogComponent, testCase, { cause: 0, category: 2 })
        mouseClick(findChild(dialog, "okButton"))
        compare(closed, [true])
    }
}
