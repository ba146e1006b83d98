import QtQuick 2.15
import QtQuick.Controls 2.15
import Style 1.0
import FontStyle 1.0

// A name the user types: at most 30 characters, no control characters an XML file may not
// hold (the controllers refuse the rarer characters XML forbids).
TextField {
    id: field
    maximumLength: 30
    selectByMouse: true
    font.family: FontStyle.fontNetto
    font.pixelSize: Style.textStyle.sizeMedium
    validator: RegularExpressionValidator {
        regularExpression: /^[^\x00-\x08\x0B\x0C\x0E-\x1F]*$/
    }
}
