import QtQuick 2.15
import QtTest 1.15
import "qrc:/Gui/Shared/SignInScript.js" as SignInScript

// The default user name reaches the sign-in field as text, whatever it holds.
TestCase {
    name: "SignInScript"

    function run(userName, page) {
        var retries = 0
        var document = {
            getElementById: function(id) { return page.hasOwnProperty(id) ? page[id] : null }
        }
        var setTimeout = function(callback) {
            ++retries
            if (retries === 3 && page.later)
                page.signInName = page.later
            callback()
        }
        new Function("document", "setTimeout", SignInScript.fillUserNameScript(userName))(document, setTimeout)
        return retries
    }

    function test_names_data() {
        return [
            { tag: "plain", name: "nurse@demo.ostrel.test" },
            { tag: "quotes", name: "a'b\"c" },
            { tag: "script breakout", name: "x\");window.hacked=1;(\"" },
            { tag: "backslash and newline", name: "a\\b\nc" },
            { tag: "tag", name: "</script><script>alert(1)</script>" },
            { tag: "line separator", name: "a\u2028b" },
        ]
    }

    function test_names(data) {
        var field = { value: "" }
        run(data.name, { signInName: field })
        compare(field.value, data.name)
    }

    function test_fieldsLeftAlone() {
        var filled = { value: "typed" }
        run("n@demo", { signInName: filled })
        compare(filled.value, "typed")
        var withPassword = { value: "" }
        run("n@demo", { signInName: withPassword, password: {} })
        compare(withPassword.value, "")
    }

    function test_waitsForTheField() {
        var field = { value: "" }
        compare(run("n@demo", { later: field }), 3)
        compare(field.value, "n@demo")
        compare(run("n@demo", {}), 30)
    }
}
