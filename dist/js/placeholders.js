// Stand-ins for functions that later parts of the page define. Whoever builds the real one
// deletes its stand-in here.

// Tabs.
function renderTabs() {}
function captureTab() {}
function tabId() { return 't' + uid(); }

// Actions the key table calls that other parts of the page define (open and help).
function openViaDialog() {}
function openHelp() {}
