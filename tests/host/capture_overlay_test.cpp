/*
 * Checks the logic behind the snip overlay without a window: how press, move and release become a
 * box, and which bands of the picture are veiled around it. A gesture must be pressed before moves
 * and releases count, and its finished box stays until something replaces or drops it. The bands
 * are checked by counting how often each pixel is covered.
 */
#include <gtest/gtest.h>

#include "core/capture_overlay.hpp"

using namespace zm;

namespace {

struct DragCase {
  const char* name;
  int32_t from_x, from_y, to_x, to_y;
  SnipGesture::Release outcome;
  PictureBox box;  // when the outcome is a box
};

}  // namespace

// Eight pixels is the least in each direction: 5 to 13 makes a box, 5 to 12 is too small however
// long the other side is.
TEST(SnipGesture, DragBecomesABoxOnlyWhenLargeEnough) {
  const std::vector<DragCase> cases = {
      {"top-left to bottom-right", 10, 20, 210, 120, SnipGesture::Release::box, {10, 20, 210, 120}},
      {"bottom-right to top-left", 210, 120, 10, 20, SnipGesture::Release::box, {10, 20, 210, 120}},
      {"exactly eight by eight", 5, 5, 13, 13, SnipGesture::Release::box, {5, 5, 13, 13}},
      {"seven wide", 5, 5, 12, 40, SnipGesture::Release::too_small, {}},
      {"seven high", 40, 5, 5, 12, SnipGesture::Release::too_small, {}},
      {"a click", 30, 30, 30, 30, SnipGesture::Release::too_small, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SnipGesture g;
    g.press(c.from_x, c.from_y);
    // True means that a drag is going on, not that the pointer moved: the click case stays at 30,
    // 30 and still gets true.
    EXPECT_TRUE(g.move(c.to_x, c.to_y));
    const auto outcome = g.release();
    EXPECT_EQ(outcome, c.outcome);
    EXPECT_FALSE(g.dragging());
    if (outcome == SnipGesture::Release::box) {
      EXPECT_EQ(g.box(), c.box);
    } else {
      EXPECT_FALSE(g.box()) << "a too-small box is dropped so that the whole picture is veiled again";
    }
  }
}

// A stray release answers `ignored`, which keeps it apart from a drag that was too small.
TEST(SnipGesture, MovesAndReleasesWithoutAPressChangeNothing) {
  SnipGesture g;
  EXPECT_FALSE(g.move(50, 50));
  EXPECT_EQ(g.release(), SnipGesture::Release::ignored);
  EXPECT_FALSE(g.box());

  g.press(0, 0);
  g.move(20, 20);
  ASSERT_EQ(g.release(), SnipGesture::Release::box);
  EXPECT_FALSE(g.move(90, 90)) << "the pointer moving after the button is up leaves the box alone";
  EXPECT_EQ(g.box(), (PictureBox{0, 0, 20, 20}));
}

TEST(VeilBands, CoverEverythingButTheBoxOnce) {
  const int32_t w = 12, h = 9;
  const std::vector<std::pair<const char*, std::optional<PictureBox>>> cases = {
      {"no box", std::nullopt},
      {"box in the middle", PictureBox{3, 2, 8, 6}},
      {"box touching the top-left corner", PictureBox{0, 0, 4, 4}},
      {"box touching the bottom-right corner", PictureBox{6, 5, 12, 9}},
      {"box as large as the picture", PictureBox{0, 0, 12, 9}},
  };
  for (const auto& [name, box] : cases) {
    SCOPED_TRACE(name);
    // One counter for each pixel: 0 shows a gap in the veil and 2 an overlap, which would darken a
    // translucent veil twice.
    std::vector<int> cover(w * h, 0);
    for (const PixelRect& band : veil_bands(w, h, box)) {
      // Empty bands must be left out, so a box at an edge yields none on that side, and a box as
      // large as the picture yields none at all.
      ASSERT_GT(band.width, 0);
      ASSERT_GT(band.height, 0);
      for (int32_t y = band.y; y < band.y + band.height; ++y) {
        for (int32_t x = band.x; x < band.x + band.width; ++x) ++cover[y * w + x];
      }
    }
    for (int32_t y = 0; y < h; ++y) {
      for (int32_t x = 0; x < w; ++x) {
        const bool in_box = box && x >= box->left && x < box->right && y >= box->top && y < box->bottom;
        ASSERT_EQ(cover[y * w + x], in_box ? 0 : 1) << "pixel " << x << "," << y;
      }
    }
  }
}
