// The manual window's remembered place and size, kept in "help-window.json" in the data folder.
// Positions and sizes are physical pixels; x and y are the outer frame's top-left corner in
// virtual-screen coordinates (negative left of or above the primary monitor), w and h the inner area.
#pragma once
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/environment.hpp"
#include "core/result.hpp"

namespace zm {

struct HelpGeom {
  int32_t x;
  int32_t y;
  uint32_t w;
  uint32_t h;
  bool operator==(const HelpGeom&) const = default;
};

// {"x":…,"y":…,"w":…,"h":…} with no white space.
std::string help_geom_json(const HelpGeom& geom);

// Strict: one object with x, y, w and h each exactly once (other members skipped), or an array of
// exactly those four, as JSON integers in range, with only white space around. Anything else: none.
std::optional<HelpGeom> parse_help_geom(std::string_view text);

Result<std::filesystem::path> help_window_state_path(const EnvLookup& env = process_env());

struct ScreenRect {
  int32_t x;
  int32_t y;
  int32_t w;
  int32_t h;
};

// A remembered place that no present monitor shows (the monitor it was on is gone) is moved onto
// the monitor nearest to it, as far inside as the window fits; a place any monitor shows is kept.
HelpGeom onto_a_monitor(HelpGeom geom, const std::vector<ScreenRect>& monitors);

}  // namespace zm
