import QtQuick 2.15

// The cells of one sub-instrument: its type, modes and effects and a delete mark.
InstrumentRowDelegate {
    isSub: true
}
