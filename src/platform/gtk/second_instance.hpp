#pragma once

namespace zm {

// Runs before GTK starts, so a second copy needs no display. When a copy of the program already
// runs for this user, hands it this copy's first argument and working folder and answers true:
// this copy ends. Otherwise this copy becomes the running one and answers false; each later
// hand-over reaches it on the main loop.
bool hand_over_to_running_copy(int argc, char** argv);

}  // namespace zm
