import QtQuick 2.15
import Style 1.0
import "../../CustomComponents"
import "Columns.js" as Columns

// The column titles above a level's instruments.
Item {
    id: root
    property real nameWidth: 200
    property real attributeWidth: 600
    height: 26
    Row {
        anchors.fill: parent
        // The instrument rows start behind a 30-pixel drag handle.
        Item { width: root.nameWidth + 30; height: 1 }
        Repeater {
            model: ["Cut Mode", "Effekt", "Coag Mode", "Effekt", "Aktivierung", "KADDO", "KADDO 3", "DUSSO"]
            StandardText {
                objectName: "columnTitle"
                width: Columns.width(root.attributeWidth, index)
                height: root.height
                rightPadding: Columns.gap
                elide: Text.ElideRight
                verticalAlignment: Text.AlignVCenter
                font.pixelSize: Style.textStyle.sizeSmall
                color: Style.textStyle.lightTextColor
                text: qsTranslate("ProgramPage", modelData) + TranslationService.updateString
            }
        }
    }
    Item {
        // Keeps the translator's tools aware of the titles above.
        visible: false
        property var titles: [QT_TRANSLATE_NOOP("ProgramPage", "Cut Mode"), QT_TRANSLATE_NOOP("ProgramPage", "Effekt"),
            QT_TRANSLATE_NOOP("ProgramPage", "Coag Mode"), QT_TRANSLATE_NOOP("ProgramPage", "Aktivierung"),
            QT_TRANSLATE_NOOP("ProgramPage", "KADDO"), QT_TRANSLATE_NOOP("ProgramPage", "KADDO 3"),
            QT_TRANSLATE_NOOP("ProgramPage", "DUSSO"), QT_TRANSLATE_NOOP("ProgramPage", "Instrument")]
    }
    StandardText {
        x: 40
        height: root.height
        verticalAlignment: Text.AlignVCenter
        font.pixelSize: Style.textStyle.sizeSmall
        color: Style.textStyle.lightTextColor
        text: qsTranslate("ProgramPage", "Instrument") + TranslationService.updateString
    }
}
