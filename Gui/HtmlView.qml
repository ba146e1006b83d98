import QtQuick 2.15
import QtWebEngine 1.10

// A web view for the help, legal and sign-in pages; new windows open in the view itself.
WebEngineView {
    settings.pluginsEnabled: true
    onNewViewRequested: function(request) { url = request.requestedUrl }
}
