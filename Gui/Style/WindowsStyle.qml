pragma Singleton
import QtQuick 2.15

// Sizes and colours of the desktop look, in groups.
QtObject {
    readonly property QtObject pageStyle: QtObject {
        readonly property color mainBlue: "#00AEEF"
        readonly property int headerHeight: 60
        readonly property int footerHeight: 50
        readonly property color backgroundColor: "#f5f5f5"
        readonly property color pageBackgroundColor: "#ffffff"
        readonly property color headerColor: "#ffffff"
    }
    readonly property QtObject listItem: QtObject {
        readonly property int height: 35
        readonly property color selectedColor: "#d9f3fc"
        readonly property color separatorColor: "#e0e0e0"
    }
    readonly property QtObject listItemStyle: QtObject {
        readonly property int rowHeight: 35
        readonly property int textSizeSmall: 12
        readonly property int textSize: 15
    }
    readonly property QtObject textStyle: QtObject {
        readonly property int sizeLarge: 19
        readonly property int sizeMedium: 15
        readonly property int sizeSmall: 12
        readonly property int sizeTiny: 9
        readonly property color titleColor: "#3b3b3b"
        readonly property color textColor: "#3b3b3b"
        readonly property color lightTextColor: "#808080"
        readonly property color inverseTextColor: "#ffffff"
    }
    readonly property QtObject buttonStyle: QtObject {
        readonly property color textColor: "#1bb3f0"
        readonly property color pressedTextColor: "#0086b8"
        readonly property color disabledTextColor: "#b0b0b0"
        readonly property int sizeLarge: 19
        readonly property int sizeMedium: 15
        readonly property int sizeSmall: 12
    }
    readonly property QtObject lineStyle: QtObject {
        readonly property color color: "#3b3b3b"
        readonly property int width: 1
    }
    readonly property QtObject dialog: QtObject {
        readonly property color backgroundColor: "#e0e0e0"
        readonly property color lineColor: "#808080"
        readonly property int radius: 10
        readonly property int buttonHeight: 50
        readonly property int headerIconMargin: 15
        readonly property int loginDialogWidth: 599
        readonly property int loginDialogHeight: 600
    }
    readonly property QtObject searchBar: QtObject {
        readonly property int height: 40
        readonly property color backgroundColor: "#ffffff"
        readonly property color borderColor: "#c8c8c8"
    }
    readonly property QtObject valuePicker: QtObject {
        readonly property int sizeLarge: 18
        readonly property int sizeSmall: 15
    }
    readonly property QtObject scrollBars: QtObject {
        readonly property int widthLarge: 13
        readonly property int widthMedium: 11
        readonly property int widthSmall: 9
    }
    readonly property QtObject login: QtObject {
        readonly property int logoWidth: 260
        readonly property int fieldWidth: 360
        readonly property int fieldHeight: 44
        readonly property int buttonWidth: 220
        readonly property int spacing: 20
    }
}
