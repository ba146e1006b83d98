import QtQuick 2.15
import QtTest 1.15
import "qrc:/Gui/Shared/VersionCompare.js" as Versions

// The upload dialog's version table: upload at once, or the mismatch dialog first.
TestCase {
    name: "VersionCompare"

    function test_atLeast_data() {
        return [
            { tag: "equal", version: "1.5.0", uploads: true },
            { tag: "later minor", version: "1.10.0", uploads: true },
            { tag: "later major", version: "2.0", uploads: true },
            { tag: "extra component", version: "1.5.0.3", uploads: true },
            { tag: "shorter but equal", version: "1.5", uploads: true },
            { tag: "earlier", version: "1.4.9", uploads: false },
            { tag: "text compare would pass", version: "1.06.0", uploads: true },
            { tag: "missing", version: "", uploads: false },
            { tag: "undefined", version: undefined, uploads: false },
            { tag: "not numeric", version: "1.x.0", uploads: false },
        ]
    }

    function test_atLeast(data) {
        compare(Versions.atLeast(data.version, "1.5.0"), data.uploads)
    }
}
