#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "core/file_drop.hpp"

namespace zm {
namespace {

TEST(FileDrop, UriListGivesLocalPathsAsBytes) {
  const struct {
    const char* list;
    std::vector<std::string> paths;
  } cases[] = {
      {"file:///home/u/plan.pdf\r\n", {"/home/u/plan.pdf"}},
      {"file:///a/b.png\r\nfile:///c/d%20e.png\r\n", {"/a/b.png", "/c/d e.png"}},
      {"# a comment\r\nFILE://localhost/x/Pl%C3%A4n.pdf\r\n", {"/x/Pl\xc3\xa4n.pdf"}},
      {"file:///caf%E9.png\n", {"/caf\xe9.png"}},             // not UTF-8: the byte itself
      {"file:///tail.png", {"/tail.png"}},                      // no final line break
      {"http://example.com/a.png\r\nfile://server/share/a.png\r\n", {}},
      {"file:///bad%zz.png\r\nfile:///cut%4\r\nfile:///nul%00.png\r\n", {}},
      {"file:/no-authority.png\r\n\r\n", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(paths_from_uri_list(c.list), c.paths) << c.list;
}

nlohmann::json payload(const std::optional<PageEvent>& e) { return nlohmann::json::parse(e->payload_json); }

TEST(FileDrop, ADragBecomesEnterOverAndOneDropWithPathsAndPosition) {
  DropTracker t;
  t.start();
  const auto enter = t.moved(10, 20);
  ASSERT_TRUE(enter);
  EXPECT_EQ(enter->name, "drag-enter");
  EXPECT_FALSE(t.paths_known({"/a.png", std::string("/caf\xe9.png")}));
  EXPECT_FALSE(t.moved(10, 20)) << "no event while the pointer rests";
  EXPECT_EQ(t.moved(30, 40)->name, "drag-over");
  // The toolkit reports leaving just before the release; the caller asks later, when it is stale.
  const auto drop = t.dropped(300, 400);
  ASSERT_TRUE(drop);
  EXPECT_EQ(drop->name, "drag-drop");
  // The byte that is not UTF-8 travels as the page's lone surrogate, which a JSON reader refuses.
  EXPECT_EQ(drop->payload_json, R"({"paths":["/a.png","/caf\udce9.png"],"position":{"x":300,"y":400}})");
  EXPECT_FALSE(t.left());
}

TEST(FileDrop, AReleaseBeforeThePathsWaitsForThemAndLeavingEndsTheDrag) {
  DropTracker t;
  t.start();
  t.moved(1, 1);
  EXPECT_FALSE(t.dropped(5, 6));
  EXPECT_FALSE(t.left());
  const auto drop = t.paths_known({"/late.pdf"});
  ASSERT_TRUE(drop);
  EXPECT_EQ(payload(drop)["paths"], nlohmann::json::array({"/late.pdf"}));
  EXPECT_EQ(payload(drop)["position"]["x"], 5);

  t.start();
  t.moved(1, 1);
  t.paths_known({"/gone.png"});
  const auto leave = t.left();
  ASSERT_TRUE(leave);
  EXPECT_EQ(leave->name, "drag-leave");
  EXPECT_FALSE(t.left());
  // A later drag of something that is not files drops no paths of this one.
  t.start();
  EXPECT_EQ(payload(t.moved(2, 2))["paths"], nlohmann::json::array());
  EXPECT_FALSE(t.dropped(2, 2));
}

}  // namespace
}  // namespace zm
