// Screen capture and the clipboard picture writer on X11, shared by the desktop program and shotprobe.
// Positions are physical pixels of the virtual screen, which on X11 is the root window, origin (0, 0).
#pragma once

#include <X11/Xlib.h>
#include <X11/extensions/XShm.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/capture_geometry.hpp"
#include "core/capture_picture.hpp"
#include "core/monitor_log.hpp"
#include "core/result.hpp"
#include "platform/x11/display.hpp"

namespace zm {

// The monitors of the screen as RandR reports them, in its order, with their output names (empty when
// RandR is missing). X11 has one scale for the whole screen, which the caller gives.
std::vector<MonitorInfo> list_monitors(double scale);

// A 32-bit image whose pixels are shared with the X server (XShm), so that the screen lands in our memory
// without a copy through the socket. Freed with the object.
class DibSection {
 public:
  // The image keeps a pointer to its segment record, so the record lives on the heap with a fixed address.
  DibSection(Display* display, XImage* image, std::unique_ptr<XShmSegmentInfo> segment)
      : display_(display), image_(image), segment_(std::move(segment)) {}
  DibSection(DibSection&& other) noexcept;
  DibSection& operator=(DibSection&&) = delete;
  ~DibSection();

  XImage* image() const { return image_; }
  uint8_t* pixels() const { return reinterpret_cast<uint8_t*>(image_->data); }

 private:
  Display* display_;
  XImage* image_;
  std::unique_ptr<XShmSegmentInfo> segment_;
};

// A shared 32-bit image of width x height on the display's default visual, or why there is none.
Result<DibSection> make_dib_section(Display* display, int32_t width, int32_t height);

enum class PngWanted { no, yes };

// The whole virtual screen; pixels inside none of `monitors` are painted dark grey (an empty list masks
// nothing). The PNG of the whole picture is made only when asked for: the snip never uses it.
Result<ScreenPicture> capture_virtual_screen(const std::vector<MonitorRect>& monitors, PngWanted png);

// The virtual screen frozen on the X server: a pixmap holding a copy of the root window, with the parts no
// monitor shows filled dark grey. It owns the connection it was made on, which the snip overlay goes on to
// use: the overlay draws from the pixmap, and only the chosen box ever travels to the program.
struct FrozenScreen {
  FrozenScreen() = default;
  FrozenScreen(FrozenScreen&& other) noexcept;
  FrozenScreen& operator=(FrozenScreen&&) = delete;
  ~FrozenScreen();

  std::unique_ptr<X11Display> x;
  Pixmap pixmap = 0;
  int32_t left = 0, top = 0, width = 0, height = 0;  // the root window's place on the virtual screen
  std::vector<MonitorRect> monitors;
};

// Copies the whole virtual screen into a pixmap on the server, masked by the monitors RandR reports as
// capture_virtual_screen masks its picture.
Result<FrozenScreen> freeze_virtual_screen();

// The box (picture coordinates, inside the frozen screen) as packed RGB, exactly as capture_virtual_screen
// would have given those pixels.
Result<std::vector<uint8_t>> read_frozen_box(FrozenScreen& frozen, const PictureBox& box);

// Puts the picture on the clipboard as image/png and image/bmp; the program keeps offering it until another
// program takes the clipboard.
Result<void> put_picture_on_clipboard(const std::vector<uint8_t>& rgb, int32_t width, int32_t height,
                                                    const std::vector<uint8_t>& png);

}  // namespace zm
