.pragma library
// Software versions compared numerically per component, so that 1.10.0 passes 1.5.0.
// A missing or non-numeric version counts as lower than any other.

function parse(text) {
    if (typeof text !== "string" || !/^\d+(\.\d+)*$/.test(text.trim()))
        return null
    return text.trim().split(".").map(function(part) { return parseInt(part, 10) })
}

// True when version is at least minimum.
function atLeast(version, minimum) {
    var have = parse(version)
    var need = parse(minimum)
    if (have === null)
        return false
    if (need === null)
        return true
    for (var i = 0; i < Math.max(have.length, need.length); ++i) {
        var a = i < have.length ? have[i] : 0
        var b = i < need.length ? need[i] : 0
        if (a !== b)
            return a > b
    }
    return true
}
