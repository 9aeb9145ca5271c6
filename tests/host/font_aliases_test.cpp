/*
 * Checks which substitute each missing font family gets, and the configuration text built from
 * such pairs. A callback over a made-up set says which families are installed. The second test
 * compares positions in the text, because the order of the rules counts as well as their content.
 */
#include "core/font_aliases.hpp"

#include <gtest/gtest.h>

#include <set>

namespace zm {
namespace {

struct AliasCase {
  std::set<std::string_view> installed;
  bool generic_faces_agree;
  std::vector<std::pair<std::string, std::string>> expected;
};

TEST(FontAliases, EachMissingFamilyTakesWhatTheListsWouldReach) {
  // Segoe UI can stand in for Aptos, but not the other way round: with Aptos alone, Segoe UI gets
  // sans-serif if the generic faces agree and no alias if they do not.
  const AliasCase cases[] = {
      {{}, true, {{"Aptos", "sans-serif"}, {"Segoe UI", "sans-serif"}}},
      {{}, false, {}},
      {{"Segoe UI"}, false, {{"Aptos", "Segoe UI"}}},
      {{"Segoe UI"}, true, {{"Aptos", "Segoe UI"}}},
      {{"Aptos"}, true, {{"Segoe UI", "sans-serif"}}},
      {{"Aptos"}, false, {}},
      {{"Aptos", "Segoe UI"}, true, {}},
  };
  for (const auto& c : cases) {
    const auto aliases = page_font_aliases([&](std::string_view f) { return c.installed.count(f) > 0; },
                                           c.generic_faces_agree);
    std::vector<std::pair<std::string, std::string>> got;
    for (const auto& a : aliases) got.emplace_back(a.family, a.target);
    EXPECT_EQ(got, c.expected) << c.installed.size() << " installed, agree " << c.generic_faces_agree;
  }
}

TEST(FontAliases, ConfigGivesTheRulesBeforeTheBaseAndEscapesThePath) {
  // Without aliases there is no configuration at all, not even one that includes the base.
  EXPECT_EQ(font_alias_config("/etc/fonts/fonts.conf", {}), "");

  const auto text = font_alias_config("/home/a&b/<x>.conf", {{"Aptos", "sans-serif"}, {"Segoe UI", "Aptos"}});
  const auto aptos = text.find("<test name=\"family\" qual=\"first\"><string>Aptos</string></test>");
  const auto segoe = text.find("<string>Segoe UI</string></test>");
  const auto include = text.find("<include>/home/a&amp;b/&lt;x&gt;.conf</include>");
  ASSERT_NE(aptos, std::string::npos);
  ASSERT_NE(segoe, std::string::npos);
  ASSERT_NE(include, std::string::npos);
  EXPECT_LT(aptos, segoe);
  EXPECT_LT(segoe, include);
  EXPECT_NE(text.find("mode=\"assign_replace\" binding=\"strong\"><string>sans-serif</string></edit>"), std::string::npos);
  // The closing tag and its line break are 14 characters, so this holds only if nothing follows
  // them.
  EXPECT_EQ(text.rfind("</fontconfig>\n"), text.size() - 14);
}

}  // namespace
}  // namespace zm
