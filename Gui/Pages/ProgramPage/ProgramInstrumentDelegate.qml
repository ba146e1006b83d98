import QtQuick 2.15
import Style 1.0
import "../../CustomComponents"

// One instrument of a level: a drag handle, its cells and, for a parent, its sub-instruments.
Item {
    id: entry
    property var roles
    property int row: 0
    property string levelId: ""
    property string levelName: ""
    property real nameWidth: 200
    property real attributeWidth: 600
    readonly property string instrumentId: roles.instrumentIdRole
    readonly property bool showSubs: roles.instrumentIsExpandedRole === true
                                     && ProgramViewController.isParentInstrument(instrumentId)
    width: parent ? parent.width : 800
    height: content.height

    Drag.active: handle.drag.active
    Drag.keys: ["dragInstrument"]
    Drag.hotSpot.y: 10
    property string dragId: instrumentId

    Column {
        id: content
        width: parent.width
        Row {
            width: parent.width
            Image {
                id: handleImage
                width: 30; height: 30
                anchors.verticalCenter: parent.verticalCenter
                source: "qrc:/Resources/Images/CopyModul/drag.png"
                MouseArea { id: handle; anchors.fill: parent; drag.target: entry; drag.axis: Drag.YAxis
                    onReleased: {
                        var target = entry.Drag.target
                        ProgramViewController.swapInstruments(entry.levelId, entry.instrumentId,
                                                              target && target.dropId !== undefined ? target.dropId : entry.instrumentId)
                        entry.y = 0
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
    DropArea {
        anchors.fill: parent
        keys: ["dragInstrument"]
        property string dropId: entry.instrumentId
    }
}
