.pragma library
// Shares of the attribute columns of an instrument row, after the name column. They fill
// the row, so that a title is cut only when the whole width is taken.
var shares = [0.14, 0.1, 0.14, 0.1, 0.14, 0.12, 0.14, 0.12]
// Space a text keeps free at the right of its column, so that the next column's text never
// follows it without a gap.
var gap = 8

function width(total, column) {
    return Math.floor(total * shares[column])
}
