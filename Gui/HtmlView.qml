import QtQuick 2.15
import QtWebEngine 1.10

// A web view for the help, legal and sign-in pages; new windows open in the view itself.
// A navigation to an address that redirectChecker.isRedirectUrl claims is not followed but
// reported by redirectCaught.
WebEngineView {
    id: view
    property var redirectChecker: null
    signal redirectCaught(string url)

    settings.pluginsEnabled: true
    onNewViewRequested: function(request) { url = request.requestedUrl }
    onNavigationRequested: function(request) {
        if (request.isMainFrame && redirectChecker && redirectChecker.isRedirectUrl(String(request.url))) {
            request.action = WebEngineNavigationRequest.IgnoreRequest
            redirectCaught(String(request.url))
        }
    }
}
