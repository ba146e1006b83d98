import QtQuick 2.15

PlaceholderPage {
    moduleName: "Contact"
}
