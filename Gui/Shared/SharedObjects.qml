pragma Singleton
import QtQuick 2.15

// Values the pages hand to each other.
QtObject {
    property string loadedBubbleDialog: ""
    property string selectedUserSetId: ""
    property string selectedUserSetFileName: ""
    property string selectedUserSetBaseName: ""
    property string selectedUserSetQuiloId: ""
    property string callingPage: ""
    property string selectedServiceCenterId: ""
    property string type: ""
    property string serialNumber: ""
    property string name: ""
    property string currentPage: ""
    property string selectedUpdateId: ""
    property string selectedUpdateName: ""
    // The update the generator is being sent: its outcome is recorded for it, whatever the
    // page has chosen since.
    property string uploadingUpdateId: ""
}
