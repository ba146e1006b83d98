import QtQuick 2.15
import QtQuick.Controls 2.15
import Style 1.0

// A list whose scroll bar always shows; while an entry is dragged in a list longer than its
// view, the list itself does not flick.
ListView {
    id: root
    property bool entryDragged: false
    clip: true
    boundsBehavior: Flickable.StopAtBounds
    interactive: !(entryDragged && contentHeight > height)
    ScrollBar.vertical: ScrollBar {
        policy: ScrollBar.AlwaysOn
        width: Style.scrollBars.widthMedium
    }
}
