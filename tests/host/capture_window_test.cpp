/*
 * Checks the arithmetic behind grabbing a window: how much of the frame to cut away, what size the
 * result gets, how rows are averaged down to it, whether the picture is blank and what title text
 * to keep. No real window is involved, since the cases pass in literal sizes, pixels and bytes.
 * The tables name their cases through SCOPED_TRACE, so a failure tells which row broke. The scaler
 * tests go through small helpers that build grey or solid pictures as packed RGB.
 */
#include <gtest/gtest.h>

#include "core/area_scaler.hpp"
#include "core/window_checks.hpp"
#include "core/window_frame.hpp"

namespace zm {
namespace {

TEST(WindowGrabSize, TrimsTheFrameAndScalesTheLongerSideTo2000) {
  // The expected value reads as trimmed width and height, then output width and height. Insets are
  // written left, top, right, bottom: {5, 30, 5, 0} turns 2010 x 1010 into 2000 x 980. Trimming
  // comes before scaling, so 2010 wide needs no scaling once 10 columns are gone. For 4000 x 3 the
  // short side is 3 * 2000 / 4000 = 1.5, which becomes 2.
  struct Case {
    const char* name;
    int32_t width, height;
    WindowInsets insets;
    GrabSize expected;
  };
  const Case cases[] = {
      {"wide: 1000 * 2000 / 3000 = 666.67 rounds up", 3000, 1000, {}, {3000, 1000, 2000, 667}},
      {"just under the limit is not scaled", 1999, 500, {}, {1999, 500, 1999, 500}},
      {"tall", 1000, 4000, {}, {1000, 4000, 500, 2000}},
      {"a half rounds away from zero", 4000, 3, {}, {4000, 3, 2000, 2}},
      {"a side that would vanish stays 1", 4001, 1, {}, {4001, 1, 2000, 1}},
      {"insets come off first", 2010, 1010, {5, 30, 5, 0}, {2000, 980, 2000, 980}},
      {"insets that eat the window leave 1", 20, 20, {10, 10, 10, 10}, {1, 1, 1, 1}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(grab_size(c.width, c.height, c.insets), c.expected);
  }
  // Both ends of the accepted range: a side of 0 is refused, 32000 is still allowed and 32001 is
  // not.
  EXPECT_FALSE(grab_size_allowed(0, 10));
  EXPECT_TRUE(grab_size_allowed(1, 32000));
  EXPECT_FALSE(grab_size_allowed(32001, 10));
}

TEST(WindowGrabSize, InsetsOfTheFrame) {
  // Mind the two orders: FrameSides lists left, right, top, bottom, while WindowInsets lists left,
  // top, right, bottom. That is why the shadow {20, 22, 18, 26} comes out as {20, 18, 22, 26}.
  struct Case {
    const char* name;
    int32_t outer_width, outer_height;
    PixelRect client;
    FrameSides decorations, shadow;
    WindowInsets expected;
  };
  // An inset is what lies outside the client on that side, less the decoration, plus the shadow.
  // In the invisible border case the left is 15 - 5 = 10 and the right is 330 - 15 - 300 - 5 = 10.
  // With decorations of 5 around a client that fills the frame, 0 - 5 would be negative, so it is
  // held to 0.
  const Case cases[] = {
      {"no window manager: the window is all there is", 300, 200, {0, 0, 300, 200}, {}, {}, {}},
      {"a frame exactly around the client", 310, 230, {5, 25, 300, 200}, {5, 5, 25, 5}, {}, {}},
      {"a frame with an invisible border beyond its decorations", 330, 250, {15, 35, 300, 200}, {5, 5, 25, 5}, {},
       {10, 10, 10, 10}},
      {"a client drawing its own frame, with a shadow inside itself", 300, 200, {0, 0, 300, 200}, {}, {20, 22, 18, 26},
       {20, 18, 22, 26}},
      {"extents larger than the frame are held to 0", 300, 200, {0, 0, 300, 200}, {5, 5, 5, 5}, {}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(insets_of_frame(c.outer_width, c.outer_height, c.client, c.decorations, c.shadow), c.expected);
  }
}

// Rows go in from top to bottom, sw * 3 bytes each with no padding, and the result is taken only
// after the last one. The cast makes the row offset a size_t product.
std::vector<uint8_t> scale(const std::vector<uint8_t>& rgb, int32_t sw, int32_t sh, int32_t ow, int32_t oh) {
  AreaScaler scaler(sw, sh, ow, oh);
  for (int32_t y = 0; y < sh; ++y) scaler.add_row(rgb.data() + static_cast<size_t>(y) * sw * 3);
  return scaler.take();
}

// Repeats each value for red, green and blue, so an expected pixel can be written as one number.
// The list has no shape of its own; the sizes given to scale decide whether it is a row, a column
// or a block.
std::vector<uint8_t> grey_row(std::initializer_list<uint8_t> values) {
  std::vector<uint8_t> out;
  for (uint8_t v : values) out.insert(out.end(), {v, v, v});
  return out;
}

TEST(AreaScaler, AveragesTheAreaEachOutputPixelCovers) {
  // Three pixels into two: each output pixel covers one and a half.
  EXPECT_EQ(scale(grey_row({0, 90, 180}), 3, 1, 2, 1), grey_row({30, 150}));
  // The same numbers stood on end, to test the weighting between rows: (0 + 90 / 2) / 1.5 = 30 and
  // (90 / 2 + 180) / 1.5 = 150.
  EXPECT_EQ(scale(grey_row({0, 90, 180}), 1, 3, 1, 2), grey_row({30, 150})) << "down as across";
  // Two by two blocks of a 4 x 2 picture.
  EXPECT_EQ(scale(grey_row({10, 20, 100, 100, 30, 40, 0, 0}), 4, 2, 2, 1), grey_row({25, 50}));
  // A single colour stays exactly that colour at an awkward ratio.
  std::vector<uint8_t> solid;
  // 301 / 200 and 97 / 64 are both fractions, so pixels are split between neighbours in both
  // directions. Weights that did not add up to the divisor would shift 201 or 7 by one, and 255
  // shows any overflow.
  for (int i = 0; i < 301 * 97; ++i) solid.insert(solid.end(), {201, 7, 255});
  const auto out = scale(solid, 301, 97, 200, 64);
  ASSERT_EQ(out.size(), 200u * 64 * 3);
  // ASSERT stops at the first wrong pixel instead of reporting thousands.
  for (size_t i = 0; i < out.size(); i += 3) ASSERT_EQ((std::array{out[i], out[i + 1], out[i + 2]}), (std::array<uint8_t, 3>{201, 7, 255}));
  // Same size: copied as it is.
  const auto picture = grey_row({1, 2, 3, 4, 5, 6});
  EXPECT_EQ(scale(picture, 3, 2, 3, 2), picture);
}

std::vector<uint8_t> solid_picture(uint32_t w, uint32_t h) { return std::vector<uint8_t>(size_t{w} * h * 3, 128); }

TEST(LooksBlank, OneColourOverTheCentralHalf) {
  auto framed = solid_picture(64, 48);
  for (uint32_t x = 0; x < 64; ++x) framed[x * 3] = 0;  // the top row differs: outside the central half
  auto spot = solid_picture(64, 48);
  // Only the last channel of the centre pixel (32, 24) changes, so a comparison that skipped blue
  // would miss it.
  spot[(24 * 64 + 32) * 3 + 2] = 0;  // a sampled pixel in the middle
  auto between = solid_picture(200, 200);
  // The central half of 200 starts at 50; steps of 3 from there visit 50, 53 and 56 and pass over
  // 51.
  between[(50 * 200 + 51) * 3] = 0;  // between samples (the step across is 3)
  struct Case {
    const char* name;
    std::vector<uint8_t> rgb;
    uint32_t w, h;
    bool blank;
  };
  const Case cases[] = {
      {"one colour", solid_picture(16, 16), 16, 16, true},
      {"7 pixels wide is never blank", solid_picture(7, 100), 7, 100, false},
      {"7 pixels high is never blank", solid_picture(100, 7), 100, 7, false},
      {"differs only outside the centre", framed, 64, 48, true},
      {"one sampled pixel differs", spot, 64, 48, false},
      {"a pixel between samples is not seen", between, 200, 200, true},
      {"too few bytes for the reference pixel", std::vector<uint8_t>(30, 1), 16, 16, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(looks_blank(c.rgb, c.w, c.h), c.blank);
  }
}

TEST(WindowTitle, InvalidBytesAndTheLengthLimit) {
  const std::string emoji = "\xF0\x9F\x93\x90";  // two UTF-16 units
  const std::string fffd = "\xEF\xBF\xBD";
  struct Case {
    const char* name;
    std::string raw, expected;
  };
  // The limit counts UTF-16 units, not bytes or characters: 253 + 2 = 255 keeps the emoji and
  // drops the y, while 254 + 2 splits it and the half left over becomes the replacement character.
  // The literal "a\xFF" "b\xC3" is in two pieces because b is a hex digit and would otherwise join
  // the escape.
  const Case cases[] = {
      {"plain", "Plan — Rev B " + emoji, "Plan — Rev B " + emoji},
      {"invalid bytes", "a\xFF" "b\xC3", "a" + fffd + "b" + fffd},
      {"cut at 255 units", std::string(300, 'x'), std::string(255, 'x')},
      {"a pair that fits whole", std::string(253, 'x') + emoji + "y", std::string(253, 'x') + emoji},
      {"a pair cut in half", std::string(254, 'x') + emoji, std::string(254, 'x') + fffd},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(window_title_text(c.raw), c.expected);
  }
  // Blank includes the empty string and white space beyond ASCII. An invalid byte counts as text.
  for (const char* blank : {"", " \t\n", "\xE3\x80\x80\xC2\xA0\xE2\x80\xAF"}) EXPECT_TRUE(title_is_blank(blank)) << blank;
  for (const char* text : {" a ", "\xE2\x80\x8B", "\xFF"}) EXPECT_FALSE(title_is_blank(text)) << text;
}

}  // namespace
}  // namespace zm
