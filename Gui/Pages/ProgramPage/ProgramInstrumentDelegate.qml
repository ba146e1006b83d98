import QtQuick 2.15
import Style 1.0
import "../../CustomComponents"

// One instrument of a level: a drag handle, its cells and, for a parent, its sub-instruments.
Item {
    id: entry
    objectName: "instrumentEntry"
    property var roles
    property int row: 0
    property string levelId: ""
    property string levelName: ""
    property real nameWidth: 200
    property real attributeWidth: 600
    readonly property string instrumentId: roles.instrumentIdRole
    readonly property bool showSubs: roles.instrumentIsExpandedRole === true
                                     && ProgramViewController.isParentInstrument(instrumentId)
    readonly property bool dragged: handle.drag.active
    width: parent ? parent.width : 800
    height: body.height
    z: dragged ? 10 : 0

    signal dragStarted()
    signal dragEnded()

    // Stays in the row's place while the body is dragged (see the level's drop area).
    DropArea {
        objectName: "instrumentDropArea"
        anchors.fill: parent
        keys: ["dragInstrument"]
        property string dropId: entry.instrumentId
    }

    Item {
        id: body
        width: parent.width
        height: content.height
        Drag.active: entry.dragged
        Drag.keys: ["dragInstrument"]

        // The rows the dragged instrument passes over must not show through it.
        Rectangle {
            objectName: "dragBackdrop"
            anchors.fill: parent
            visible: entry.dragged
            color: Style.pageStyle.pageBackgroundColor
        }

        Column {
            id: content
            width: parent.width
            Row {
                width: parent.width
                Image {
                    id: handleImage
                    objectName: "instrumentDragHandle"
                    width: 30; height: 30
                    anchors.verticalCenter: parent.verticalCenter
                    source: "qrc:/Resources/Images/CopyModul/drag.png"
                    MouseArea {
                        id: handle
                        anchors.fill: parent
                        drag.target: body
                        drag.axis: Drag.YAxis
                        // The row sits where the pointer is, not a threshold behind it.
                        drag.smoothed: false
                        onPressed: {
                            body.Drag.hotSpot = mapToItem(body, mouse.x, mouse.y)
                            entry.dragStarted()
                        }
                        onReleased: {
                            var target = body.Drag.target
                            var targetId = target && target.dropId !== undefined ? target.dropId : entry.instrumentId
                            body.x = 0
                            body.y = 0
                            entry.dragEnded()
                            ProgramViewController.swapInstruments(entry.levelId, entry.instrumentId, targetId)
                        }
                        onCanceled: {
                            body.x = 0
                            body.y = 0
                            entry.dragEnded()
                        }
                    }
                }
                InstrumentRowDelegate {
                    width: parent.width - 30
                    roles: entry.roles
                    row: entry.row
                    levelName: entry.levelName
                    nameWidth: entry.nameWidth
                    attributeWidth: entry.attributeWidth
                }
            }
            Loader {
                width: parent.width
                active: entry.showSubs
                sourceComponent: InstrumentSubInstrumentDelegate {
                    width: parent ? parent.width : 0
                    parentId: entry.instrumentId
                    parentRow: entry.row
                    typeOnly: entry.roles.instrumentTypeOnlyRole
                    levelName: entry.levelName
                    nameWidth: entry.nameWidth
                    attributeWidth: entry.attributeWidth
                }
            }
        }
    }
}
