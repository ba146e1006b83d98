import QtQuick 2.15
import QtQuick.Controls 2.15
import Style 1.0
import FontStyle 1.0
import "SliderInputRules.js" as Rules

// A labelled numeric input of a mode parameter: text field, minus, slider and plus.
Item {
    id: root
    property string label: ""
    property real minimum: 0
    property real maximum: 100
    property real step: 1
    property int decimals: 0
    property real defaultValue: minimum
    property real value: defaultValue
    readonly property bool fixed: minimum === maximum
    readonly property string imageFolder: "qrc:/Resources/Images/40x40_interface-elemente/"
    signal sliderInputChanged(real value)
    // Return or Enter in the text field, after the typed value was taken (limited to the range).
    signal confirmed()

    height: 50
    implicitWidth: 420

    function commitText() {
        var checked = Rules.checkedValue(field.text, decimals, minimum, maximum, step, defaultValue)
        root.value = checked
        field.text = Rules.formatted(checked, decimals)
    }

    // Takes what is being typed, as leaving the field would.
    function commitTyped() {
        if (field.activeFocus)
            commitText()
    }

    // Gives the text field the keys.
    function takeKeys() {
        field.forceActiveFocus()
    }

    function changeBy(delta) {
        root.value = Math.max(minimum, Math.min(maximum, slider.value + delta))
    }

    StandardText {
        id: caption
        anchors { left: parent.left; verticalCenter: parent.verticalCenter }
        width: root.label === "" ? 0 : 120
        text: root.label
        font.pixelSize: Style.textStyle.sizeMedium
    }

    TextField {
        id: field
        objectName: "sliderInputField"
        anchors { left: caption.right; verticalCenter: parent.verticalCenter }
        width: 80
        readOnly: root.fixed
        font.family: FontStyle.fontNetto
        font.pixelSize: Style.textStyle.sizeMedium
        horizontalAlignment: TextInput.AlignHCenter
        validator: RegularExpressionValidator { regularExpression: Rules.inputPattern(root.decimals, root.maximum) }
        text: Rules.formatted(root.value, root.decimals)
        onAccepted: {
            root.commitText()
            root.confirmed()
        }
        onEditingFinished: root.commitText()
        onActiveFocusChanged: if (!activeFocus) root.commitText()
        Component.onCompleted: {
            if (typeof ProgramViewController !== "undefined")
                ProgramViewController.setupImEventFilter(field)
        }
    }

    Connections {
        target: Qt.inputMethod
        function onVisibleChanged() {
            if (!Qt.inputMethod.visible && field.activeFocus)
                root.commitText()
        }
    }

    Image {
        id: minus
        objectName: "sliderInputMinus"
        anchors { left: field.right; leftMargin: 10; verticalCenter: parent.verticalCenter }
        width: 40
        height: 40
        visible: !root.fixed
        readonly property bool atLimit: slider.value <= root.minimum
        source: root.imageFolder + (atLimit ? "btnMinus_D.png" : minusArea.pressed ? "btnMinus_P.png"
                                    : minusArea.containsMouse ? "btnMinus_F.png" : "btnMinus_N.png")
        MouseArea {
            id: minusArea
            anchors.fill: parent
            hoverEnabled: true
            enabled: !minus.atLimit
            onClicked: root.changeBy(-root.step)
        }
    }

    Slider {
        id: slider
        objectName: "sliderInputSlider"
        anchors { left: minus.right; right: plus.left; leftMargin: 6; rightMargin: 6; verticalCenter: parent.verticalCenter }
        visible: !root.fixed
        from: root.minimum
        to: root.maximum
        stepSize: root.step
        snapMode: Slider.SnapAlways
        value: root.value
        onValueChanged: {
            root.value = value
            if (!field.activeFocus)
                field.text = Rules.formatted(value, root.decimals)
            root.sliderInputChanged(value)
        }
    }

    Image {
        id: plus
        objectName: "sliderInputPlus"
        anchors { right: parent.right; verticalCenter: parent.verticalCenter }
        width: 40
        height: 40
        visible: !root.fixed
        readonly property bool atLimit: slider.value >= root.maximum
        source: root.imageFolder + (atLimit ? "btnPlus_D.png" : plusArea.pressed ? "btnPlus_P.png"
                                    : plusArea.containsMouse ? "btnPlus_F.png" : "btnPlus_N.png")
        MouseArea {
            id: plusArea
            anchors.fill: parent
            hoverEnabled: true
            enabled: !plus.atLimit
            onClicked: root.changeBy(root.step)
        }
    }
}
