/*
 * Runs the capture probe's command-line logic against a fake desktop and compares the printed
 * report, the exit status and the files written. A test fills in the fake's windows, screen and
 * errors, calls run, then reads `printed`, the temporary folder or the recorded clipboard puts.
 * The fake's pictures carry recognisable bytes, so a test can tell which window or which part of
 * the screen was used.
 */
#include <gtest/gtest.h>

#include <png.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "core/capture_probe.hpp"
#include "test_files.hpp"

using namespace zm;

namespace {

// The default frame is 640x480 with borders left 1, top 0, right 1 and bottom 1, so its visible
// part is 638x479, the size the fake's window picture claims.
struct FakeWindow {
  FakeWindow(std::string t, bool c = true, ProbeFrame f = {640, 480, 1, 0, 1, 1}, std::optional<std::string> e = {})
      : title(std::move(t)), capturable(c), frame(f), capture_error(std::move(e)) {}
  std::string title;
  bool capturable;
  ProbeFrame frame;
  std::optional<std::string> capture_error;
};

// Windows listed topmost first; window ids are their index + 1.
class FakeProbe : public ProbeSystem {
 public:
  std::vector<FakeWindow> windows;
  // Ids start at 1, which leaves 0 to mean that no window is in front.
  ProbeWindow front = 0;
  std::optional<ScreenPicture> screen;
  std::string screen_error = "The screen could not be copied.";
  std::optional<std::string> clipboard_error;
  struct Put {
    std::vector<uint8_t> rgb, png;
    int32_t width, height;
  };
  std::vector<Put> puts;

  Result<ScreenPicture> capture_screen(bool with_png) override {
    if (!screen) return Result<ScreenPicture>::failure(screen_error);
    ScreenPicture picture = *screen;
    // Filler rather than a real PNG: its length and value let a test see that these very bytes
    // were written. Without `with_png` the fake adds none.
    if (with_png) picture.png.assign(1234, 7);
    return picture;
  }
  Result<void> put_on_clipboard(const std::vector<uint8_t>& rgb, int32_t width, int32_t height,
                                const std::vector<uint8_t>& png) override {
    // Recorded before the error is answered, so a test can tell a refused put from one that was
    // never tried.
    puts.push_back({rgb, png, width, height});
    if (clipboard_error) return Result<void>::failure(*clipboard_error);
    return {};
  }
  ProbeWindow foreground_window() override { return front; }
  std::vector<ProbeWindow> windows_topmost_first() override {
    std::vector<ProbeWindow> ids;
    for (size_t i = 0; i < windows.size(); ++i) ids.push_back(i + 1);
    return ids;
  }
  bool is_capturable(ProbeWindow w) override { return windows.at(w - 1).capturable; }
  std::string title(ProbeWindow w) override { return windows.at(w - 1).title; }
  ProbeFrame measure(ProbeWindow w) override { return windows.at(w - 1).frame; }
  Result<ProbeShot> capture_window(ProbeWindow w) override {
    // With id 0 the index wraps round and at() throws, so using "no window" as a window shows up
    // as an exception.
    const FakeWindow& window = windows.at(w - 1);
    if (window.capture_error) return Result<ProbeShot>::failure(*window.capture_error);
    // The picture's bytes name the window, so a test can tell which one was written.
    return ProbeShot{std::vector<uint8_t>(window.title.begin(), window.title.end()), 638, 479};
  }
};

class ShotprobeRun : public zm::testing::TempFolder {
 protected:
  // Runs the program's logic; answers its exit status and fills `printed`.
  int run(const std::vector<std::string>& args) {
    // A fresh stream for each run, so `printed` holds the last run only.
    std::ostringstream out;
    const int status = shotprobe_main(args, probe, out);
    printed = out.str();
    return status;
  }

  FakeProbe probe;
  std::string printed;
};

// A picture whose every pixel tells where it is.
ScreenPicture patterned_screen(int32_t width, int32_t height, int32_t left = 0, int32_t top = 0) {
  ScreenPicture picture;
  picture.width = width;
  picture.height = height;
  picture.left = left;
  picture.top = top;
  for (int32_t y = 0; y < height; ++y) {
    for (int32_t x = 0; x < width; ++x) {
      // The third byte keeps what the first two lose above 255: x 1919, y 1079 is stored as 127,
      // 55 and 7 + (4 << 4) = 71.
      picture.rgb.insert(picture.rgb.end(), {static_cast<uint8_t>(x), static_cast<uint8_t>(y),
                                             static_cast<uint8_t>((x >> 8) + ((y >> 8) << 4))});
    }
  }
  return picture;
}

}  // namespace

// The first argument is the output path even when it looks like a mode. The second selects a mode
// only on an exact match, so other case or a trailing space makes it a title to search for; later
// arguments are ignored.
TEST(ShotprobeArgs, ArePositionalAndModesAreExact) {
  struct Case {
    std::vector<std::string> args;
    ProbeArgs want;
  };
  const std::vector<Case> cases = {
      {{}, {"grab.png", ProbeMode::front_window, ""}},
      {{"out.png"}, {"out.png", ProbeMode::front_window, ""}},
      {{"--screen"}, {"--screen", ProbeMode::front_window, ""}},
      {{"out.png", "--screen"}, {"out.png", ProbeMode::screen, ""}},
      {{"out.png", "--clip", "ignored"}, {"out.png", ProbeMode::clipboard, ""}},
      {{"out.png", "--SCREEN"}, {"out.png", ProbeMode::titled_window, "--SCREEN"}},
      {{"out.png", "--clip "}, {"out.png", ProbeMode::titled_window, "--clip "}},
      {{"out.png", "note", "more"}, {"out.png", ProbeMode::titled_window, "note"}},
      {{"out.png", ""}, {"out.png", ProbeMode::titled_window, ""}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(parse_probe_args(c.args), c.want) << ::testing::PrintToString(c.args);
  }
}

TEST_F(ShotprobeRun, WindowInFrontIsMeasuredThenWritten) {
  probe.windows = {{"Terminal — ~"}, {"Drawing viewer"}};
  probe.front = 2;
  // The visible size is the window less its borders: 1000 - 10 - 12 = 978 and 700 - 5 - 8 = 687.
  // The "ok" line shows the fake picture's own 638x479 instead, so a mismatch is printed and not
  // treated as a failure.
  probe.windows[1].frame = {1000, 700, 10, 5, 12, 8};
  const std::string out = path("grab.png");
  EXPECT_EQ(run({out}), 0);
  EXPECT_EQ(printed,
            "target : Drawing viewer\n"
            "GetWindowRect   : 1000x700\n"
            "invisible border: L10 T5 R12 B8\n"
            "visible frame   : 978x687  <- the capture should match this\n"
            "ok     : 638x479, 14 bytes -> " + out + "\n");
  EXPECT_EQ(read(out), "Drawing viewer");
}

TEST_F(ShotprobeRun, TargetChoice) {
  struct Case {
    const char* name;
    ProbeWindow front;
    std::vector<std::string> mode;  // the second argument, when any
    std::string target;             // empty: no target
  };
  // Topmost first: a tool palette, an editor, the notepad and another notepad.
  probe.windows = {{"Palette", false}, {"Editor"}, {"Notes - Notepad"}, {"Second notepad"}};
  // `front` is an id, so 3 is "Notes - Notepad" and 1 the palette, which cannot be captured. A
  // title given as an argument replaces the choice by front window altogether, even when nothing
  // matches.
  const std::vector<Case> cases = {
      {"front window when capturable", 3, {}, "Notes - Notepad"},
      {"first capturable when the front one is not", 1, {}, "Editor"},
      {"first capturable when nothing is in front", 0, {}, "Editor"},
      {"title in any case, anywhere, front window no precedence", 4, {"NOTE"}, "Notes - Notepad"},
      {"empty title matches the first capturable", 3, {""}, "Editor"},
      {"title of a window that is not capturable", 2, {"palette"}, ""},
      {"title that matches nothing: the front one is not used", 2, {"calculator"}, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    probe.front = c.front;
    std::vector<std::string> args = {path("w.png")};
    args.insert(args.end(), c.mode.begin(), c.mode.end());
    // Finding no target is a reported outcome, not a failure: the status is 0 in that case too.
    EXPECT_EQ(run(args), 0);
    if (c.target.empty()) {
      EXPECT_EQ(printed, "NO TARGET: nothing eligible in front\n");
    } else {
      EXPECT_EQ(printed.substr(0, printed.find('\n')), "target : " + c.target);
    }
  }
}

TEST_F(ShotprobeRun, TitleSearchLowerCasesByTheFullUnicodeRules) {
  // The capital sigma ending the first title becomes the final form ς, as in the search text.
  // Mapping letter by letter would give σ, and the title would not be found.
  probe.windows = {{"Plan ΟΔΟΣ"}, {"ÉCRAN Straße"}};
  for (const std::string text : {"οδος", "écran", "STRASSE"}) {
    SCOPED_TRACE(text);
    run({path("w.png"), text});
    if (text == "STRASSE") {  // lower-casing never turns ß into ss: no match
      EXPECT_EQ(printed, "NO TARGET: nothing eligible in front\n");
    } else {
      EXPECT_NE(printed.find("ok     :"), std::string::npos) << printed;
    }
  }
}

// A window that refuses capture gives status 0 and leaves no file, while an unwritable path or an
// invalid title gives a non-zero status.
TEST_F(ShotprobeRun, FailuresAfterTheTargetIsChosen) {
  probe.windows = {{"Locked", true, {400, 300, 0, 0, 0, 0}, "That program does not allow itself to be captured."}};
  const std::string out = path("w.png");
  EXPECT_EQ(run({out}), 0);
  EXPECT_EQ(printed,
            "target : Locked\n"
            "GetWindowRect   : 400x300\n"
            "invisible border: L0 T0 R0 B0\n"
            "visible frame   : 400x300  <- the capture should match this\n"
            "ERR    : That program does not allow itself to be captured.\n");
  EXPECT_FALSE(std::filesystem::exists(out));

  probe.windows = {{"Viewer"}};
  const std::string nowhere = path("missing-folder/w.png");
  EXPECT_NE(run({nowhere}), 0);
  // Looks from the last "ERR" on, because the target and frame lines are printed before the write
  // is tried.
  EXPECT_EQ(printed.substr(printed.rfind("ERR")),
            "ERR    : could not write " + nowhere + ": No such file or directory\n");
  EXPECT_EQ(printed.find("ok     :"), std::string::npos);

  // \xC3 opens a two-byte sequence that "(" cannot finish. The whole output is compared, so the
  // title must be refused before any target line is printed.
  EXPECT_NE(run({out, "bad \xC3("}), 0);
  EXPECT_EQ(printed, "ERR    : The title to search for is not valid UTF-8 text.\n");
}

TEST_F(ShotprobeRun, ScreenIsWrittenWithItsOrigin) {
  probe.screen = patterned_screen(64, 32, -1280, -200);
  const std::string out = path("screen.png");
  EXPECT_EQ(run({out, "--screen"}), 0);
  EXPECT_EQ(printed, "screen : 64x32 at (-1280,-200), 1234 bytes -> " + out + "\n");
  // The file holds the PNG bytes that came with the capture, not a new encoding of its pixels.
  EXPECT_EQ(read(out), std::string(1234, 7));

  EXPECT_NE(run({path("no/such/folder.png"), "--screen"}), 0);
  EXPECT_EQ(printed.rfind("ERR    : could not write ", 0), 0u) << printed;

  // Without a screen the fake's capture fails, which is reported with status 0, unlike the failed
  // write above.
  probe.screen.reset();
  EXPECT_EQ(run({out, "--screen"}), 0);
  EXPECT_EQ(printed, "ERR    : The screen could not be copied.\n");
}

TEST_F(ShotprobeRun, ClipboardGetsTheCentreBox) {
  // 300x200 fits exactly and puts the box at 0,0. 1001x601 leaves odd remainders, which round down
  // to 350,200. 1920x1080 starts at 810,440, stored as bytes 42 and 184.
  for (const auto& [w, h] : {std::pair{300, 200}, {1001, 601}, {1920, 1080}}) {
    SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
    probe.screen = patterned_screen(w, h);
    probe.puts.clear();
    const std::string out = path("untouched.png");
    EXPECT_EQ(run({out, "--clip"}), 0);
    EXPECT_EQ(printed, "clip   : put 300x200 on the clipboard\n");
    // The path is still taken as the first argument, but clipboard mode writes nothing to it.
    EXPECT_FALSE(std::filesystem::exists(out));
    ASSERT_EQ(probe.puts.size(), 1u);
    const auto& put = probe.puts[0];
    EXPECT_EQ(put.width, 300);
    EXPECT_EQ(put.height, 200);
    // The box's first pixel sits at ((w - 300) / 2, (h - 200) / 2), its last 299 and 199 further on.
    const int x0 = (w - 300) / 2, y0 = (h - 200) / 2;
    ASSERT_EQ(put.rgb.size(), 300u * 200 * 3);
    EXPECT_EQ(put.rgb[0], static_cast<uint8_t>(x0));
    EXPECT_EQ(put.rgb[1], static_cast<uint8_t>(y0));
    EXPECT_EQ(put.rgb[put.rgb.size() - 3], static_cast<uint8_t>(x0 + 299));
    EXPECT_EQ(put.rgb[put.rgb.size() - 2], static_cast<uint8_t>(y0 + 199));

    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    ASSERT_TRUE(png_image_begin_read_from_memory(&image, put.png.data(), put.png.size()));
    image.format = PNG_FORMAT_RGB;
    std::vector<uint8_t> decoded(PNG_IMAGE_SIZE(image));
    ASSERT_TRUE(png_image_finish_read(&image, nullptr, decoded.data(), 0, nullptr));
    // The clipboard gets the box twice, as raw pixels and as PNG, and the two must show the same
    // picture.
    EXPECT_EQ(decoded, put.rgb);
  }
}

TEST_F(ShotprobeRun, ClipboardFailuresAreReportedWithStatusZero) {
  struct Case {
    const char* name;
    int32_t width, height;
    std::optional<std::string> writer_error;
    std::string line;
  };
  // The first two screens are one pixel short of the 300x200 box, in width and then in height.
  const std::vector<Case> cases = {
      {"screen too narrow", 299, 600, std::nullopt, "ERR    : That area is outside the screen.\n"},
      {"screen too low", 800, 199, std::nullopt, "ERR    : That area is outside the screen.\n"},
      {"clipboard refused", 800, 600, "Another program is holding the clipboard. Try again.",
       "ERR    : Another program is holding the clipboard. Try again.\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    probe.screen = patterned_screen(c.width, c.height);
    probe.clipboard_error = c.writer_error;
    probe.puts.clear();
    EXPECT_EQ(run({path("x.png"), "--clip"}), 0);
    EXPECT_EQ(printed, c.line);
    // A box that does not fit is refused before the clipboard is touched; only the last case gets
    // as far as a put.
    EXPECT_EQ(probe.puts.size(), c.writer_error ? 1u : 0u);
  }
}
