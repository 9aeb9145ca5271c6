#include "core/font_aliases.hpp"

namespace zm {
namespace {

std::string xml_text(std::string_view text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default: out += c;
    }
  }
  return out;
}

}  // namespace

std::vector<FontAlias> page_font_aliases(const std::function<bool(std::string_view family)>& installed,
                                         bool generic_faces_agree) {
  std::vector<FontAlias> aliases;
  std::string target = generic_faces_agree ? "sans-serif" : "";
  // From the end of the list, so that each missing family takes the next one that stands.
  for (auto it = std::rbegin(kPageFontFamilies); it != std::rend(kPageFontFamilies); ++it) {
    if (installed(*it)) {
      target = std::string(*it);
    } else if (!target.empty()) {
      aliases.insert(aliases.begin(), {std::string(*it), target});
    }
  }
  return aliases;
}

std::string font_alias_config(const std::string& base_config, const std::vector<FontAlias>& aliases) {
  if (aliases.empty()) return {};
  std::string out =
      "<?xml version=\"1.0\"?>\n"
      "<!DOCTYPE fontconfig SYSTEM \"urn:fontconfig:fonts.dtd\">\n"
      "<!-- Written by Zentrel Markup for its web view at start-up. -->\n"
      "<fontconfig>\n";
  // Before the base configuration, so that its rules resolve the target as they would have.
  for (const auto& alias : aliases) {
    out += "  <match target=\"pattern\">\n"
           "    <test name=\"family\" qual=\"first\"><string>" + xml_text(alias.family) + "</string></test>\n"
           "    <edit name=\"family\" mode=\"assign_replace\" binding=\"strong\"><string>" +
           xml_text(alias.target) + "</string></edit>\n"
           "  </match>\n";
  }
  out += "  <include>" + xml_text(base_config) + "</include>\n</fontconfig>\n";
  return out;
}

}  // namespace zm
