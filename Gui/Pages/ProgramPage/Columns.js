.pragma library
// Shares of the attribute columns of an instrument row, after the name column.
var shares = [0.13, 0.09, 0.13, 0.09, 0.13, 0.08, 0.1, 0.08]
// Space a text keeps free at the right of its column, so that the next column's text never
// follows it without a gap.
var gap = 8

function width(total, column) {
    return Math.floor(total * shares[column])
}
