/*
 * Rethrows the exception in flight to read its text and logs it, or prints to stderr when logging
 * itself throws.
 */
#include "platform/gtk/boundary.hpp"

#include <cstdio>
#include <string>

#include "core/diagnostic_log.hpp"

namespace zm {

void log_escaped_exception(const char* where) noexcept {
  const char* what = "an unknown failure";
  try {
    throw;
  } catch (const std::exception& e) {
    // The pointer stays valid past this handler because the caller's catch block still holds the
    // exception.
    what = e.what();
  } catch (...) {
  }
  try {
    snip_log(std::string("  ERR | ") + where + ": " + what);
  } catch (...) {
    std::fprintf(stderr, "Zentrel Markup: %s: %s\n", where, what);
  }
}

}  // namespace zm
