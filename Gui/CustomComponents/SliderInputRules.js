.pragma library

// The input rules of SliderInput, kept apart so that they can be checked on their own.

// Digits after the point: 1 or 2 as asked, 3 for any other value; 0 means whole numbers.
function decimalPlaces(decimals) {
    if (decimals === 0)
        return 0
    return (decimals === 1 || decimals === 2) ? decimals : 3
}

// What the text field lets the user type.
function inputPattern(decimals, maximum) {
    var places = decimalPlaces(decimals)
    if (places === 0)
        return new RegExp("^[0-9]{0," + String(maximum).length + "}$")
    return new RegExp("^[0-9]{0,2}(\\.[0-9]{0," + places + "})?$")
}

// The value a finished input stands for.
function checkedValue(text, decimals, minimum, maximum, step, defaultValue) {
    var value
    if (text === "") {
        value = defaultValue
    } else if (decimalPlaces(decimals) > 0) {
        value = Number(text)
        if (isNaN(value))
            value = minimum
    } else {
        value = parseInt(text, 10)
        if (isNaN(value))
            value = minimum
        else if (step > 0)
            value = value - value % step
    }
    return Math.max(minimum, Math.min(maximum, value))
}

function formatted(value, decimals) {
    return Number(value).toFixed(decimalPlaces(decimals))
}
