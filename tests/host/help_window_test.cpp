#include <gtest/gtest.h>

#include "core/help_window.hpp"
#include "test_files.hpp"

namespace zm {
namespace {

TEST(HelpGeom, WrittenCompactInMemberOrder) {
  EXPECT_EQ(help_geom_json({-7, 0, 980, 860}), R"({"x":-7,"y":0,"w":980,"h":860})");
  EXPECT_EQ(help_geom_json({-7, 0, 980, 860}).size(), 30u);
  EXPECT_EQ(help_geom_json({INT32_MIN, INT32_MAX, UINT32_MAX, 0}),
            R"({"x":-2147483648,"y":2147483647,"w":4294967295,"h":0})");
}

TEST(HelpGeom, ReadsTheObjectAndTheArrayForm) {
  const std::pair<const char*, HelpGeom> cases[] = {
      {R"({"x":-7,"y":0,"w":980,"h":860})", {-7, 0, 980, 860}},
      {" \t\r\n[100,50,1200,900]\n ", {100, 50, 1200, 900}},
      {R"({"h":4,"w":3,"y":2,"x":1})", {1, 2, 3, 4}},
      {R"({"x":1,"y":2,"w":3,"h":4,"X":"other","extra":{"x":9,"x":10}})", {1, 2, 3, 4}},
      {"[-2147483648,2147483647,4294967295,0]", {INT32_MIN, INT32_MAX, UINT32_MAX, 0}},
  };
  for (const auto& [text, want] : cases) {
    const auto got = parse_help_geom(text);
    ASSERT_TRUE(got) << text;
    EXPECT_EQ(*got, want) << text;
  }
}

TEST(HelpGeom, AnythingElseIsRefused) {
  const char* cases[] = {
      R"({"x":1,"x":1,"y":2,"w":3,"h":4})",   // repeated
      R"({"x":1,"y":2,"w":3})",               // missing
      R"({"x":1,"y":2,"w":980.5,"h":4})",     // fraction
      R"({"x":1,"y":2,"w":980.0,"h":4})",     // a whole number written with a fraction
      R"({"x":1,"y":2,"w":1e3,"h":4})",       // exponent
      R"({"x":1,"y":2,"w":3,"h":4} {})",      // a second value
      R"({"x":1,"y":2,"w":3,"h":4} x)",
      R"({"x":"1","y":2,"w":3,"h":4})",       // text
      R"({"x":null,"y":2,"w":3,"h":4})",
      R"({"x":true,"y":2,"w":3,"h":4})",
      R"({"x":[1],"y":2,"w":3,"h":4})",
      "[1,2,3]", "[1,2,3,4,5]", "[1,2,-3,4]",
      "[2147483648,0,1,1]", "[-2147483649,0,1,1]", "[0,0,4294967296,1]",
      "\xEF\xBB\xBF[1,2,3,4]",                // only white space may lead
      "", "   ", "null", "4", "[1,2,3,4]/* */",
  };
  for (const char* text : cases) EXPECT_FALSE(parse_help_geom(text)) << text;
}

using HelpStateFolder = testing::TempFolder;

TEST_F(HelpStateFolder, FileLiesInTheDataFolder) {
  const auto path = help_window_state_path(testing::env_of({{"XDG_STATE_HOME", dir_.string()}}));
  ASSERT_TRUE(path) << path.error();
  EXPECT_EQ(path.value(), dir_ / "ZentrelMarkup" / "help-window.json");
  EXPECT_TRUE(std::filesystem::is_directory(dir_ / "ZentrelMarkup"));
}

TEST(HelpGeom, APlaceNoMonitorShowsMovesOntoTheNearest) {
  const std::vector<ScreenRect> two = {{0, 0, 1920, 1080}, {1920, 0, 1280, 1024}};
  const std::pair<HelpGeom, HelpGeom> cases[] = {
      // Shown, if only in part: kept, negative places included.
      {{-7, 0, 980, 860}, {-7, 0, 980, 860}},
      {{3100, 900, 980, 860}, {3100, 900, 980, 860}},
      // Left of every monitor, as when a monitor on the left was unplugged.
      {{-2500, 100, 980, 860}, {0, 100, 980, 860}},
      // Right of the second monitor, and below it.
      {{5000, 2000, 980, 860}, {3200 - 980, 1024 - 860, 980, 860}},
      // Larger than the monitor: its top-left corner lands on it.
      {{-5000, -5000, 4000, 3000}, {0, 0, 4000, 3000}},
  };
  for (const auto& [from, want] : cases) EXPECT_EQ(onto_a_monitor(from, two), want) << help_geom_json(from);
  EXPECT_EQ(onto_a_monitor({-2500, 100, 980, 860}, {}), (HelpGeom{-2500, 100, 980, 860}));
}

}  // namespace
}  // namespace zm
