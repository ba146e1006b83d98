pragma Singleton
import QtQuick 2.15

// The ten cuts of the application's type family, loaded from the resources.
Item {
    readonly property string fontNetto: regular.name
    readonly property string fontNettoItalic: italic.name
    readonly property string fontNettoLight: light.name
    readonly property string fontNettoLightItalic: lightItalic.name
    readonly property string fontNettoMedium: medium.name
    readonly property string fontNettoMediumItalic: mediumItalic.name
    readonly property string fontNettoBold: bold.name
    readonly property string fontNettoBoldItalic: boldItalic.name
    readonly property string fontNettoBlack: black.name
    readonly property string fontNettoBlackItalic: blackItalic.name

    FontLoader { id: regular; source: "qrc:/Resources/Fonts/OpenSans-Regular.ttf" }
    FontLoader { id: italic; source: "qrc:/Resources/Fonts/OpenSans-Italic.ttf" }
    FontLoader { id: light; source: "qrc:/Resources/Fonts/OpenSans-Light.ttf" }
    FontLoader { id: lightItalic; source: "qrc:/Resources/Fonts/OpenSans-LightItalic.ttf" }
    FontLoader { id: medium; source: "qrc:/Resources/Fonts/OpenSans-Semibold.ttf" }
    FontLoader { id: mediumItalic; source: "qrc:/Resources/Fonts/OpenSans-SemiboldItalic.ttf" }
    FontLoader { id: bold; source: "qrc:/Resources/Fonts/OpenSans-Bold.ttf" }
    FontLoader { id: boldItalic; source: "qrc:/Resources/Fonts/OpenSans-BoldItalic.ttf" }
    FontLoader { id: black; source: "qrc:/Resources/Fonts/OpenSans-ExtraBold.ttf" }
    FontLoader { id: blackItalic; source: "qrc:/Resources/Fonts/OpenSans-ExtraBoldItalic.ttf" }
}
