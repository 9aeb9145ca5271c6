#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace zm {

// One monitor in physical pixels of the virtual screen.
struct MonitorInfo {
  int32_t x;
  int32_t y;
  uint32_t width;
  uint32_t height;
  double scale;
  std::string name;  // empty when the system gives none
};

// The start-up record of the monitor layout: "=== monitors: n", then one "  mon | " line each.
std::vector<std::string> monitor_log_lines(const std::vector<MonitorInfo>& monitors);

}  // namespace zm
