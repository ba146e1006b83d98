import QtQuick 2.15
import Style 1.0
import "../../CustomComponents"
import "Columns.js" as Columns

// The cells of one instrument or sub-instrument row. Roles come from an InstrumentListModel
// row (the delegate's model); row is its index there.
Item {
    id: cells
    property var roles
    property int row: 0
    property bool isSub: false
    property string levelName: ""
    property real nameWidth: 200
    property real attributeWidth: 600
    readonly property string instrumentId: roles.instrumentIdRole
    readonly property bool unknown: roles.instrumentCutModeTextRole === "no sync" || roles.instrumentCoagModeTextRole === "no sync"
    // An unknown instrument whose type the catalogue holds (one whose mode the type lacks,
    // after a type change) can be mended: its type and name, and the mode that shows
    // "no sync", stay open; every other cell stays closed.
    readonly property bool mendable: unknown && (ProgramViewController.isMonopolar(roles.instrumentTypeRole)
                                                 || ProgramViewController.isBipolar(roles.instrumentTypeRole))
    readonly property bool parentInstrument: !isSub && ProgramViewController.isParentInstrument(instrumentId)
    readonly property string imageFolder: "qrc:/Resources/Images/CopyModul/"
    height: Style.listItem.height + 16
    opacity: roles.instrumentMarkedForDeleteRole ? 0.4 : 1

    function effectOff(modeKey, offKey, text) {
        return modeKey === offKey || text === "no sync"
    }

    Row {
        anchors.fill: parent
        Item {
            width: cells.nameWidth
            height: parent.height
            Image {
                id: picture
                anchors { left: parent.left; verticalCenter: parent.verticalCenter }
                width: cells.isSub ? 0 : 32
                height: 32
                visible: !cells.isSub
                fillMode: Image.PreserveAspectFit
                source: cells.roles.instrumentImageSourceRole ? cells.roles.instrumentImageSourceRole : ""
            }
            Column {
                anchors { left: picture.right; leftMargin: 6; right: parent.right; verticalCenter: parent.verticalCenter }
                StandardText {
                    objectName: "instrumentName"
                    width: parent.width
                    elide: Text.ElideRight
                    font.pixelSize: Style.textStyle.sizeMedium
                    text: cells.isSub ? ProgramViewController.limitTextSize(cells.roles.instrumentTypeDisplayRole, 30)
                                      : cells.roles.instrumentNameRole
                }
                StandardText {
                    width: parent.width
                    visible: !cells.isSub
                    elide: Text.ElideRight
                    font.pixelSize: Style.textStyle.sizeSmall
                    color: Style.textStyle.lightTextColor
                    text: qsTr("Typ") + TranslationService.updateString + ": " + cells.roles.instrumentTypeDisplayRole
                }
            }
            MouseArea {
                objectName: "nameCell"
                anchors.fill: parent
                enabled: !cells.isSub && (!cells.unknown || cells.mendable)
                onClicked: {
                    ProtectedNameService.name = ProgramViewController.getInstrumentName(cells.instrumentId)
                    dialogLoader.showDialog("EditInstrumentDialog", [cells.instrumentId, ProgramViewController.getInstrumentName(cells.instrumentId),
                                                                     cells.roles.instrumentTypeRole, cells.roles.instrumentTypeDisplayRole,
                                                                     cells.roles.instrumentImageSourceRole, cells.levelName])
                }
            }
        }
        // Cut mode and its effect, coag mode and its effect.
        Repeater {
            model: [
                { key: "instrumentCutModeRole", text: "instrumentCutModeTextRole", effect: "instrumentCutEffectRole", off: "CUT_AUS", side: "Cut", title: "Cut Mode" },
                { key: "instrumentCoagModeRole", text: "instrumentCoagModeTextRole", effect: "instrumentCoagEffectRole", off: "COAG_AUS", side: "Coag", title: "Coag Mode" }
            ]
            Row {
                height: cells.height
                readonly property string modeKey: cells.roles[modelData.key]
                readonly property string modeText: cells.roles[modelData.text]
                InteractiveText {
                    objectName: modelData.side.toLowerCase() + "ModeCell"
                    width: Columns.width(cells.attributeWidth, index * 2)
                    height: parent.height
                    rightPadding: Columns.gap
                    verticalAlignment: Text.AlignVCenter
                    wrapMode: Text.Wrap
                    maximumLineCount: 2
                    textBold: false
                    font.pixelSize: Style.textStyle.sizeSmall
                    text: cells.parentInstrument ? "" : parent.modeText
                    enabled: !cells.parentInstrument && (!cells.unknown || (cells.mendable && parent.modeText === "no sync"))
                    onClicked: {
                        var list = modelData.side === "Cut" ? ProgramViewController.getCutModes(cells.instrumentId)
                                                            : ProgramViewController.getCoagModes(cells.instrumentId)
                        dialogLoader.showDialog("ModeDialog", [modelData.side, list, cells.instrumentId, modelData.title, cells.row])
                    }
                }
                InteractiveText {
                    objectName: modelData.side.toLowerCase() + "EffectCell"
                    readonly property bool off: cells.effectOff(parent.modeKey, modelData.off, parent.modeText)
                    width: Columns.width(cells.attributeWidth, index * 2 + 1)
                    height: parent.height
                    rightPadding: Columns.gap
                    verticalAlignment: Text.AlignVCenter
                    textBold: false
                    font.pixelSize: Style.textStyle.sizeSmall
                    text: cells.parentInstrument ? "" : off ? "-.-" : cells.roles[modelData.effect]
                    enabled: !cells.parentInstrument && !off && !cells.unknown
                    onClicked: {
                        ProgramViewController.editBegin(cells.instrumentId, parent.modeKey, cells.row)
                        dialogLoader.showDialog("ValuePicker", [cells.roles.instrumentNameRole, parent.modeText])
                    }
                }
            }
        }
        // Activation pictograms.
        Item {
            objectName: "activationCell"
            width: Columns.width(cells.attributeWidth, 4)
            height: parent.height
            Row {
                anchors.verticalCenter: parent.verticalCenter
                spacing: 2
                visible: !cells.isSub
                Repeater {
                    model: [cells.roles.instrumentActivationImage1Role, cells.roles.instrumentActivationImage2Role, cells.roles.instrumentActivationImage3Role]
                    Rectangle {
                        objectName: "activationIcon"
                        width: 26; height: 26; radius: 4
                        // Grey like the other closed cells of a row that shows "no sync".
                        color: cells.unknown ? Style.buttonStyle.disabledTextColor : Style.pageStyle.mainBlue
                        visible: modelData !== ""
                        Image { anchors.fill: parent; anchors.margins: 2; source: modelData; fillMode: Image.PreserveAspectFit }
                    }
                }
            }
            MouseArea {
                anchors.fill: parent
                enabled: !cells.isSub && !cells.unknown
                onClicked: {
                    if (ProgramViewController.getActivationMenuItems(cells.instrumentId).rowCount() > 0)
                        dialogLoader.showDialog("InstrumentActivationDialog", [cells.instrumentId, cells.row])
                }
            }
        }
        // KADDO, KADDO 3 and DUSSO.
        Item {
            objectName: "kaddoCell"
            width: Columns.width(cells.attributeWidth, 5)
            height: parent.height
            opacity: cells.isSub ? 0 : cells.roles.instrumentCanHaveKaddoRole ? 1 : 0.6
            Image {
                anchors.centerIn: parent
                width: 22; height: 22
                source: cells.imageFolder + (cells.roles.instrumentKaddoEnableRole ? "checkbox_ein.png" : "checkbox_aus.png")
            }
            MouseArea {
                anchors.fill: parent
                enabled: !cells.isSub && !cells.unknown && cells.roles.instrumentCanHaveKaddoRole
                onClicked: ProgramViewController.setKaddoEnabled(cells.instrumentId, !cells.roles.instrumentKaddoEnableRole, cells.row)
            }
        }
        Item {
            objectName: "kaddo3Cell"
            width: Columns.width(cells.attributeWidth, 6)
            height: parent.height
            Image {
                anchors.centerIn: parent
                width: 26; height: 26
                visible: !cells.isSub && cells.roles.instrumentKaddoEnableRole
                source: cells.imageFolder + (cells.roles.instrumentKaddo3ProgrammRole === "LAP" ? "kaddo3_lap.png" : "kaddo3_open.png")
            }
            MouseArea {
                anchors.fill: parent
                enabled: !cells.isSub && cells.roles.instrumentKaddoEnableRole && !cells.unknown
                onClicked: ProgramViewController.toggleKADDO3Programm(cells.instrumentId, cells.row)
            }
        }
        Item {
            objectName: "dussoCell"
            width: Columns.width(cells.attributeWidth, 7)
            height: parent.height
            opacity: cells.isSub ? 0 : cells.roles.instrumentCanHaveKaddoRole ? 1 : 0.6
            Image {
                anchors.centerIn: parent
                width: 22; height: 22
                source: cells.imageFolder + (cells.roles.instrumentDussoEnableRole ? "checkbox_ein.png" : "checkbox_aus.png")
            }
            MouseArea {
                anchors.fill: parent
                enabled: !cells.isSub && !cells.unknown && cells.roles.instrumentCanHaveKaddoRole
                onClicked: ProgramViewController.setDussoEnabled(cells.instrumentId, !cells.roles.instrumentDussoEnableRole, cells.row)
            }
        }
        Item {
            width: 30
            height: parent.height
            Image {
                objectName: "instrumentDeleteMark"
                anchors.centerIn: parent
                width: 22; height: 22
                source: cells.imageFolder + (cells.roles.instrumentMarkedForDeleteRole ? "editiermodus_rueckgaengig.png" : "editiermodus_loeschen.png")
                MouseArea {
                    anchors.fill: parent
                    onClicked: ProgramViewController.markForDeleteInstrument(cells.instrumentId, !cells.roles.instrumentMarkedForDeleteRole, cells.row)
                }
            }
        }
    }
    HorizontalLine {
        anchors { left: parent.left; right: parent.right; bottom: parent.bottom }
        color: Style.listItem.separatorColor
    }
}
