#pragma once
#include <functional>

namespace zm {

// Runs `job` on the main thread from the event loop (an idle source); callable from any thread.
void post_to_main(std::function<void()> job);

}  // namespace zm
