#pragma once

namespace zm {

// The program's entry: decides the start-up file, builds the application and runs the event loop
// until the last window has closed.
int app_main(int argc, char** argv);

}  // namespace zm
