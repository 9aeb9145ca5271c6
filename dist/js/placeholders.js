// Stand-ins for functions that later parts of the page define. Whoever builds the real one
// deletes its stand-in here.

function renderTabs() {}
function drawAnnotations() {}
function rebuildDisplayBitmap() {}
function applyZoom() {}
function matchClass() { return null; }
function selGroupGid() { return null; }
