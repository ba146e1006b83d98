import QtQuick 2.15
import Style 1.0

// The title of a dialog: bold, centred and always whole. A title wider than its box wraps onto
// more lines (within a word only where a word alone is wider than the box); extraHeight is what
// the lines beyond the first take, for the box to grow by.
StandardText {
    objectName: "dialogTitle"
    readonly property real extraHeight: lineCount > 1 ? height - height / lineCount : 0
    horizontalAlignment: Text.AlignHCenter
    textBold: true
    wrapMode: Text.Wrap
    elide: Text.ElideNone
}
