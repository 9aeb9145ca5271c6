#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace zm {

// The named families at the head of the page's font lists, in their order: the frame's
// (dist/css/base.css) and the drawing's (dist/js/render/text.js) lists both start with these,
// then end in generic families.
inline constexpr std::string_view kPageFontFamilies[] = {"Aptos", "Segoe UI"};

struct FontAlias {
  std::string family;  // missing on this machine
  std::string target;  // what the web view would reach in its place
};

// The web view looks up each missing family of a list for every size and weight before falling
// back, which costs its first paint about a hundred milliseconds. Each missing family is made an
// alias of the family the lists would reach instead: the next named family that is installed,
// else sans-serif, but only when the generic families that end the lists (system-ui,
// sans-serif) come to the same face; otherwise the lists could end in different faces and no
// alias is given.
std::vector<FontAlias> page_font_aliases(const std::function<bool(std::string_view family)>& installed,
                                         bool generic_faces_agree);

// A fontconfig file that gives the aliases and then reads `base_config` (the configuration the
// process would have used); empty when there are no aliases.
std::string font_alias_config(const std::string& base_config, const std::vector<FontAlias>& aliases);

}  // namespace zm
