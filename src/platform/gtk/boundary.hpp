// Every entry from GLib, GTK or WebKit into our code (a main-loop callback, a signal handler, a scheme
// request) is a boundary: what the code behind it throws is logged there and never crosses C code.
#pragma once

#include <exception>

namespace zm {

// Logs the exception being handled (call only inside a catch block). Never throws.
void log_escaped_exception(const char* where) noexcept;

// Runs `body`; when it throws, logs and answers `fallback`.
template <class R, class F>
R at_boundary(const char* where, R fallback, F&& body) noexcept {
  try {
    return body();
  } catch (...) {
    log_escaped_exception(where);
    return fallback;
  }
}

template <class F>
void at_boundary(const char* where, F&& body) noexcept {
  try {
    body();
  } catch (...) {
    log_escaped_exception(where);
  }
}

}  // namespace zm
