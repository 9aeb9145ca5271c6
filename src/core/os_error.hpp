#pragma once
#include <string>

namespace zm {

// The system's message for an errno value, followed by " (os error N)", the form every
// file command's error text uses.
std::string os_error_text(int err);

}  // namespace zm
