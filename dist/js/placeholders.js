// Stand-ins for functions that later parts of the page define. Whoever builds the real one
// deletes its stand-in here.

// Help, which the key table calls.
function openHelp() {}
