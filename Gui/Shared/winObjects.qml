pragma Singleton
import QtQuick 2.15

// Platform services for QML; this platform sends no mail from here.
Item {
    function sendMail(subject, attachmentList, body) {
        console.log("not implemented for windows plattform")
    }
}
