/*
 * Formats the monitor layout as log lines, with "?" for a monitor without a name.
 */
#include "core/monitor_log.hpp"

#include <charconv>

namespace zm {
namespace {

std::string shortest(double v) {
  char buf[32];
  // Writes the fewest digits that read back as the same double, so 1.25 stays "1.25" and 1.0
  // becomes "1". No terminating zero is written, so the end comes from r.ptr.
  const auto r = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, r.ptr);
}

}  // namespace

std::vector<std::string> monitor_log_lines(const std::vector<MonitorInfo>& monitors) {
  std::vector<std::string> lines{"=== monitors: " + std::to_string(monitors.size())};
  for (const auto& m : monitors)
    lines.push_back("  mon | " + std::to_string(m.width) + "x" + std::to_string(m.height) + " at (" +
                    std::to_string(m.x) + "," + std::to_string(m.y) + ") scale " + shortest(m.scale) +
                    " \u2014 " + (m.name.empty() ? "?" : m.name));
  return lines;
}

}  // namespace zm
