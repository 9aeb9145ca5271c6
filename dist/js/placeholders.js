// Stand-ins for functions that later parts of the page define. Whoever builds the real one
// deletes its stand-in here.

// Recent files.
function rememberRecent() {}
