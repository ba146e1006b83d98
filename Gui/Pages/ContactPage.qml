import QtQuick 2.15
import Style 1.0
import SharedObjects 1.0
import "../CustomComponents"

// The contact page: the service centres on the left, the chosen centre's data on the right,
// the sort order and a new message at the bottom. The form opens over the page while the
// controller's showMailPage is set. Centre data come from the server, so they are plain text.
Rectangle {
    id: page
    color: Style.pageStyle.pageBackgroundColor

    property var contact: typeof ContactViewController !== "undefined" ? ContactViewController : null
    property var network: typeof NetworkService !== "undefined" ? NetworkService : null
    property var outbox: typeof Outbox !== "undefined" ? Outbox : null
    property var login: typeof LoginViewController !== "undefined" ? LoginViewController : null
    property var menubar: typeof MenubarViewController !== "undefined" ? MenubarViewController : null
    // The mail form while it is loaded; the dialog switch asks it whether text was entered.
    readonly property var mailForm: formLoader.item
    property var restoredValues: ({})

    readonly property bool mayWriteMessage: login !== null && login.isAllowedContactMessage === true
                                            && login.isAllowedCopyDeviceFiletransfer === true
                                            && login.isAllowedChronoDeviceFiletransferErrorEvents === true
    readonly property bool selected: contact !== null && contact.isServiceCenterSelected

    component Value: StandardText {
        width: parent.width
        font.pixelSize: Style.textStyle.sizeMedium
        textFormat: Text.PlainText
        wrapMode: Text.WordWrap
        elide: Text.ElideNone
    }
    // A label and its value; the labels of one block share the width of the widest, so that
    // no label is cut while the values still line up.
    component Labelled: Row {
        property string label: ""
        property string value: ""
        property bool link: false
        property real labelWidth: 120
        readonly property real labelImplicitWidth: labelText.implicitWidth
        signal clicked()
        width: parent.width
        spacing: 8
        StandardText {
            id: labelText
            objectName: "labelledLabel"
            width: parent.labelWidth
            font.pixelSize: Style.textStyle.sizeMedium
            text: parent.label
        }
        StandardText {
            objectName: "labelledValue"
            width: parent.width - parent.labelWidth - parent.spacing
            font.pixelSize: Style.textStyle.sizeMedium
            textFormat: Text.PlainText
            color: parent.link ? Style.pageStyle.mainBlue : Style.textStyle.textColor
            text: parent.value
            MouseArea {
                anchors.fill: parent
                enabled: parent.parent.link
                onClicked: parent.parent.clicked()
            }
        }
    }

    Component.onCompleted: if (contact) contact.setSort("Country")
    Component.onDestruction: if (contact) contact.showMailPage = false

    function newMessage() {
        contact.setRestoreValue("neueMeldung", true)
        if (network && network.isQuilo3Connected) {
            // A request that could not go out has ended and said so: nothing to wait for.
            if (!contact.getQuilo3Data())
                return
            if (menubar) {
                SharedObjects.type = menubar.getQuilo3Type()
                SharedObjects.serialNumber = menubar.getQuilo3SerialNumber()
                SharedObjects.name = menubar.getQuilo3Name()
            }
            dialogLoader.showDialog("ContactProgressDialog")
        } else {
            dialogLoader.showDialog("Quilo3ConnectionDialog")
        }
    }

    Connections {
        target: page.contact
        // Replaces the wait dialog, which would otherwise take the ended request as complete.
        function onDataRequestFailed() {
            dialogLoader.showDialog("InformationDialog",
                                    [qsTr("Fehler") + TranslationService.updateString,
                                     qsTr("Es ist ein Fehler bei der Datenübertragung aufgetreten.") + TranslationService.updateString])
        }
        // The generator went away during the request, which has ended: replaces the wait dialog.
        function onDataRequestAborted() {
            dialogLoader.showDialog("InformationDialog",
                                    [qsTr("Abbruch") + TranslationService.updateString,
                                     qsTr("Datentransfer wurde abgebrochen.") + TranslationService.updateString])
        }
        function onRestoreValues(values) {
            if (values["indexOfServiceCenter"] !== undefined)
                page.contact.selectedServiceCenterIndex = values["indexOfServiceCenter"]
            page.restoredValues = values
            page.contact.showMailPage = values["neueMeldung"] === true
        }
    }

    PageHeader {
        id: header
        objectName: "contactHeader"
        anchors { left: parent.left; right: parent.right; top: parent.top }
        leftPart: StandardText {
            anchors { left: parent.left; leftMargin: 20; verticalCenter: parent.verticalCenter }
            textBold: true
            text: qsTr("Service-Center") + TranslationService.updateString
        }
        rightPart: StandardText {
            anchors { left: parent.left; leftMargin: 20; verticalCenter: parent.verticalCenter }
            textBold: true
            text: qsTr("Auswahl") + TranslationService.updateString
        }
    }

    ServiceCenterList {
        id: centreList
        objectName: "serviceCenterList"
        anchors { left: parent.left; top: header.bottom; bottom: footer.top; margins: 10 }
        width: parent.width * 0.4
        model: typeof ServiceCenterListModel !== "undefined" ? ServiceCenterListModel : null
        currentIndex: page.contact ? page.contact.selectedServiceCenterIndex : -1
        onRowClicked: {
            page.contact.selectedServiceCenterIndex = index
            page.contact.setRestoreValue("indexOfServiceCenter", index)
        }
    }

    Item {
        id: details
        objectName: "serviceCenterDetails"
        anchors { left: centreList.right; right: parent.right; top: header.bottom; bottom: footer.top; margins: 20 }

        Row {
            objectName: "noSelection"
            visible: !page.selected
            anchors.centerIn: parent
            spacing: 10
            Image {
                width: 30
                height: 30
                source: "qrc:/Resources/Images/contact/arrowLeft.png"
            }
            StandardText {
                font.pixelSize: Style.textStyle.sizeMedium
                text: qsTr("Wählen Sie links ein Service-Center aus.") + TranslationService.updateString
            }
        }

        Column {
            id: selection
            objectName: "selection"
            visible: page.selected
            width: parent.width
            spacing: 6
            // The widest label, within half of the width so that the values keep room.
            readonly property real labelWidth: Math.min(width / 2, Math.max(120, telLine.labelImplicitWidth,
                                                                            faxLine.labelImplicitWidth, webLine.labelImplicitWidth,
                                                                            mailLine.labelImplicitWidth, reachLine.labelImplicitWidth,
                                                                            languageLine.labelImplicitWidth))
            Value {
                objectName: "organization"
                textBold: true
                text: page.contact ? page.contact.organization : ""
            }
            Value { text: page.contact ? page.contact.address1 : "" }
            Value { text: page.contact ? page.contact.address2 : ""; visible: text !== "" }
            Value { text: page.contact ? page.contact.zip + " " + page.contact.city : "" }
            Value { objectName: "country"; text: page.contact ? page.contact.country : "" }
            Item { width: 1; height: 10 }
            Labelled { id: telLine; labelWidth: selection.labelWidth; label: qsTr("Tel:") + TranslationService.updateString; value: page.contact ? page.contact.phone : "" }
            Labelled { id: faxLine; labelWidth: selection.labelWidth; label: qsTr("Fax:") + TranslationService.updateString; value: page.contact ? page.contact.fax : "" }
            Labelled {
                id: webLine
                objectName: "webLine"
                labelWidth: selection.labelWidth
                label: qsTr("Web:") + TranslationService.updateString
                value: page.contact ? page.contact.web : ""
                link: true
                onClicked: page.contact.openHtmlLink()
            }
            Labelled {
                id: mailLine
                objectName: "mailLine"
                labelWidth: selection.labelWidth
                label: qsTr("E-Mail:") + TranslationService.updateString
                value: page.contact ? page.contact.email : ""
                link: true
                onClicked: page.contact.openMailAdress()
            }
            Item { width: 1; height: 10 }
            Labelled {
                id: reachLine
                labelWidth: selection.labelWidth
                label: qsTr("Erreichbar:") + TranslationService.updateString
                value: page.contact ? page.contact.reachability1Days + " " + page.contact.reachability1Hours : ""
            }
            Labelled {
                labelWidth: selection.labelWidth
                label: ""
                value: page.contact ? page.contact.reachability2Days + " " + page.contact.reachability2Hours : ""
            }
            Labelled {
                id: languageLine
                objectName: "languageLine"
                labelWidth: selection.labelWidth
                label: qsTr("Kontaktsprache:") + TranslationService.updateString
                value: page.contact ? page.contact.languages : ""
            }
        }
    }

    Item {
        id: footer
        anchors { left: parent.left; right: parent.right; bottom: parent.bottom }
        height: 60

        InteractiveText {
            objectName: "sortButton"
            anchors { left: parent.left; leftMargin: 20; verticalCenter: parent.verticalCenter }
            text: qsTr("Sortierung") + TranslationService.updateString
            onClicked: dialogLoader.showDialog("ContactSortDialog")
        }

        InteractiveText {
            id: outboxButton
            objectName: "outboxButton"
            anchors { horizontalCenter: parent.horizontalCenter; verticalCenter: parent.verticalCenter }
            visible: page.outbox !== null && page.outbox.outboxCount > 0
            text: qsTr("Postausgang") + " " + (page.outbox ? page.outbox.outboxCount : 0) + TranslationService.updateString
            onClicked: {
                var point = outboxButton.mapToItem(null, outboxButton.width / 2, 0)
                dialogLoader.showDialog("BubbleDialogOutbox", [point.x, point.y])
            }
        }

        Rectangle {
            objectName: "newMessageButton"
            anchors { right: parent.right; rightMargin: 20; verticalCenter: parent.verticalCenter }
            visible: page.mayWriteMessage && page.selected
            width: newMessageRow.width + 24
            height: 40
            radius: 4
            color: Style.pageStyle.mainBlue
            Row {
                id: newMessageRow
                anchors.centerIn: parent
                spacing: 8
                Image {
                    width: 24
                    height: 24
                    source: "qrc:/Resources/Images/contact/newMessage.png"
                }
                StandardText {
                    font.pixelSize: Style.textStyle.sizeMedium
                    color: Style.textStyle.inverseTextColor
                    textBold: true
                    text: qsTr("NEUE MELDUNG") + TranslationService.updateString
                }
            }
            MouseArea {
                anchors.fill: parent
                onClicked: page.newMessage()
            }
        }
    }

    Loader {
        id: formLoader
        objectName: "mailFormLoader"
        anchors.fill: parent
        active: page.contact !== null && page.contact.showMailPage
        source: "qrc:/Gui/Pages/ContactMailPage.qml"
        onLoaded: item.restore(page.restoredValues)
    }
}
