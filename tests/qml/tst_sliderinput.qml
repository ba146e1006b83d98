import QtQuick 2.15
import QtTest 1.15
import "qrc:/Gui/CustomComponents"
import "qrc:/Gui/CustomComponents/SliderInputRules.js" as Rules

TestCase {
    name: "SliderInput"
    when: windowShown
    visible: true
    width: 500
    height: 100

    function test_pattern_data() {
        return [
            { tag: "one decimal", decimals: 1, maximum: 50, text: "7.5", ok: true },
            { tag: "one decimal, two typed", decimals: 1, maximum: 50, text: "7.55", ok: false },
            { tag: "two decimals", decimals: 2, maximum: 50, text: "12.34", ok: true },
            { tag: "three digits before the point", decimals: 2, maximum: 500, text: "123.4", ok: false },
            { tag: "other decimals mean three", decimals: 5, maximum: 50, text: "1.234", ok: true },
            { tag: "other decimals, four typed", decimals: 5, maximum: 50, text: "1.2345", ok: false },
            { tag: "whole numbers up to the maximum's length", decimals: 0, maximum: 400, text: "399", ok: true },
            { tag: "whole numbers, one digit too many", decimals: 0, maximum: 400, text: "3999", ok: false },
            { tag: "whole numbers, no point", decimals: 0, maximum: 400, text: "3.5", ok: false },
            { tag: "letters", decimals: 1, maximum: 50, text: "a", ok: false },
        ]
    }

    function test_pattern(data) {
        compare(Rules.inputPattern(data.decimals, data.maximum).test(data.text), data.ok)
    }

    function test_checked_data() {
        return [
            { tag: "empty gives the default", text: "", decimals: 2, min: 1, max: 50, step: 0.5, def: 10, value: 10, shown: "10.00" },
            { tag: "decimals written back", text: "7.5", decimals: 2, min: 1, max: 50, step: 0.5, def: 10, value: 7.5, shown: "7.50" },
            { tag: "no number gives the minimum", text: ".", decimals: 1, min: 2, max: 50, step: 0.5, def: 10, value: 2, shown: "2.0" },
            { tag: "above the maximum", text: "99.9", decimals: 1, min: 2, max: 50, step: 0.5, def: 10, value: 50, shown: "50.0" },
            { tag: "below the minimum", text: "0.5", decimals: 1, min: 2, max: 50, step: 0.5, def: 10, value: 2, shown: "2.0" },
            { tag: "whole number to the step", text: "37", decimals: 0, min: 0, max: 400, step: 5, def: 100, value: 35, shown: "35" },
            { tag: "whole number clamped", text: "455", decimals: 0, min: 0, max: 400, step: 5, def: 100, value: 400, shown: "400" },
        ]
    }

    function test_checked(data) {
        var value = Rules.checkedValue(data.text, data.decimals, data.min, data.max, data.step, data.def)
        compare(value, data.value)
        compare(Rules.formatted(value, data.decimals), data.shown)
    }

    Component {
        id: inputComponent
        SliderInput {
            width: 480
            minimum: 1
            maximum: 3
            step: 0.5
            decimals: 2
            defaultValue: 2
        }
    }

    SignalSpy { id: changes; signalName: "sliderInputChanged" }

    function test_buttonsStopAtTheLimits() {
        var input = createTemporaryObject(inputComponent, this)
        changes.target = input
        changes.clear()
        var plus = findChild(input, "sliderInputPlus")
        var minus = findChild(input, "sliderInputMinus")
        mouseClick(plus)
        mouseClick(plus)
        compare(input.value, 3)
        mouseClick(plus)
        compare(input.value, 3)
        compare(plus.source.toString().indexOf("btnPlus_D.png") > 0, true)
        compare(changes.count, 2)
        mouseClick(minus)
        compare(input.value, 2.5)
        compare(findChild(input, "sliderInputField").text, "2.50")
    }

    function test_fixedRangeShowsOnlyTheField() {
        var input = createTemporaryObject(inputComponent, this, { minimum: 2, maximum: 2 })
        verify(!findChild(input, "sliderInputSlider").visible)
        verify(!findChild(input, "sliderInputPlus").visible)
        verify(findChild(input, "sliderInputField").readOnly)
    }
}
