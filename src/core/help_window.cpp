/*
 * Converts the remembered window geometry to JSON and back, and moves a geometry that no monitor
 * shows onto the nearest one. Both accepted JSON shapes end in the same range check, which drops
 * the whole geometry when one number does not fit. The placement computes in 64 bits, because a
 * position plus a size near the 32-bit limits would overflow, and narrows only the final corner.
 */
#include "core/help_window.hpp"

#include <algorithm>
#include <array>
#include <limits>
#include <map>
#include <nlohmann/json.hpp>

#include "core/data_folder.hpp"

namespace zm {
namespace {

template <class T>
std::optional<T> integer_in_range(const nlohmann::json& v) {
  // A fraction or an exponent makes a JSON number a float, even 980.0.
  if (v.is_number_unsigned()) {
    const auto n = v.get<uint64_t>();
    if (n > static_cast<uint64_t>(std::numeric_limits<T>::max())) return std::nullopt;
    return static_cast<T>(n);
  }
  // The reader stores integers without a minus sign as unsigned, and this test is true for both
  // kinds, so the unsigned branch has to come first.
  if (v.is_number_integer()) {
    const auto n = v.get<int64_t>();
    // For an unsigned T the minimum is 0, so a width of -1 is refused here, while -1 passes as an
    // x.
    if (n < static_cast<int64_t>(std::numeric_limits<T>::min()) || n > static_cast<int64_t>(std::numeric_limits<T>::max()))
      return std::nullopt;
    return static_cast<T>(n);
  }
  return std::nullopt;
}

std::optional<HelpGeom> geom_of(const nlohmann::json& x, const nlohmann::json& y, const nlohmann::json& w,
                                const nlohmann::json& h) {
  const auto gx = integer_in_range<int32_t>(x);
  const auto gy = integer_in_range<int32_t>(y);
  const auto gw = integer_in_range<uint32_t>(w);
  const auto gh = integer_in_range<uint32_t>(h);
  if (!gx || !gy || !gw || !gh) return std::nullopt;
  return HelpGeom{*gx, *gy, *gw, *gh};
}

// Distance from `at` to the inclusive range lo..hi, zero inside it: for 0..1919, -10 gives 10 and
// 2000 gives 81.
int64_t gap(int64_t lo, int64_t hi, int64_t at) { return at < lo ? lo - at : at > hi ? at - hi : 0; }

}  // namespace

std::string help_geom_json(const HelpGeom& g) {
  return "{\"x\":" + std::to_string(g.x) + ",\"y\":" + std::to_string(g.y) + ",\"w\":" + std::to_string(g.w) +
         ",\"h\":" + std::to_string(g.h) + "}";
}

std::optional<HelpGeom> parse_help_geom(std::string_view text) {
  // The JSON reader would pass over a byte-order mark; only white space may lead.
  const auto first = text.find_first_not_of(" \t\r\n");
  if (first == std::string_view::npos || (text[first] != '{' && text[first] != '[')) return std::nullopt;
  // The reader keeps only the last of a repeated member, so the top-level names are counted as read.
  std::map<std::string, int> seen;
  // Depth 1 is a member name of the outermost object, so names inside nested values are not
  // counted. Returning true keeps each value in the result.
  const nlohmann::json::parser_callback_t count = [&seen](int depth, nlohmann::json::parse_event_t event, nlohmann::json& v) {
    if (event == nlohmann::json::parse_event_t::key && depth == 1) seen[v.get<std::string>()] += 1;
    return true;
  };
  // The last argument turns exceptions off; malformed text gives a discarded value instead.
  const auto value = nlohmann::json::parse(text, count, false);
  if (value.is_discarded()) return std::nullopt;
  if (value.is_array()) {
    if (value.size() != 4) return std::nullopt;
    return geom_of(value[0], value[1], value[2], value[3]);
  }
  if (!value.is_object()) return std::nullopt;
  // This must precede the lookups below: `value` is const, and reading a missing member of a const
  // object is undefined in this library.
  for (const char* name : {"x", "y", "w", "h"})
    if (seen[name] != 1) return std::nullopt;
  return geom_of(value["x"], value["y"], value["w"], value["h"]);
}

Result<std::filesystem::path> help_window_state_path(const EnvLookup& env) {
  auto folder = app_data_dir(env);
  if (!folder) return Result<std::filesystem::path>::failure(folder.error());
  return folder.value() / "help-window.json";
}

HelpGeom onto_a_monitor(HelpGeom geom, const std::vector<ScreenRect>& monitors) {
  if (monitors.empty()) return geom;
  const int64_t left = geom.x, top = geom.y;
  const int64_t right = left + geom.w, bottom = top + geom.h;
  const auto shows = [&](const ScreenRect& m) {
    // The comparisons are strict, so touching is not showing: on a monitor covering 0..1919, a
    // window starting at x 1920 is not shown.
    return left < int64_t{m.x} + m.w && right > m.x && top < int64_t{m.y} + m.h && bottom > m.y;
  };
  if (std::any_of(monitors.begin(), monitors.end(), shows)) return geom;
  const auto distance = [&](const ScreenRect& m) {
    return gap(m.x, int64_t{m.x} + m.w - 1, left) + gap(m.y, int64_t{m.y} + m.h - 1, top);
  };
  // The list is not empty at this point, so the iterator can be dereferenced; on equal distances
  // the earlier monitor wins.
  const ScreenRect& near = *std::min_element(monitors.begin(), monitors.end(),
                                             [&](const auto& a, const auto& b) { return distance(a) < distance(b); });
  // A window larger than the monitor keeps its top-left corner on it.
  const auto place = [](int64_t at, int64_t start, int64_t span, int64_t size) {
    // On a monitor at 0 and 1920 wide, a window 800 wide at 2500 goes to 1120. One 2500 wide would
    // get -580, which the outer max lifts to 0.
    return static_cast<int32_t>(std::max(start, std::min(at, start + span - size)));
  };
  geom.x = place(left, near.x, near.w, geom.w);
  geom.y = place(top, near.y, near.h, geom.h);
  return geom;
}

}  // namespace zm
