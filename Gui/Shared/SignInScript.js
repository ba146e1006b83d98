.pragma library

// The script that puts the default user name into the identity provider's sign-in field
// once the field exists, unless the page already asks for a password or the field holds
// text. The name goes in as a JSON string, so no text can change what the script does.
function fillUserNameScript(userName) {
    // The two line separators are escaped too: older script engines end a string at them.
    var literal = JSON.stringify(String(userName)).replace(/\u2028/g, "\\u2028").replace(/\u2029/g, "\\u2029")
    return "(function(){var n=" + literal + ";var tries=0;" +
           "function put(){var f=document.getElementById('signInName');" +
           "if(f){if(!document.getElementById('password')&&!document.getElementById('simplemodal-data')&&f.value===''){f.value=n;}return;}" +
           "if(++tries<31)setTimeout(put,100);}put();})();"
}
