/*
 * Turns one window into a PNG, reading its outermost frame from the X server and scaling it on the
 * way. capture checks that the window can be read, works out insets and sizes and picks the
 * source, either the off-screen pixmap or the window itself; read_rows then feeds that source row
 * by row to the scaler, whose result is checked for blankness and encoded. Each capture_window
 * call uses a connection of its own, while keep_window_contents holds another open for the
 * process.
 */
#include "platform/x11/x11_window_capture.hpp"

#include <X11/Xutil.h>
#include <X11/extensions/Xcomposite.h>

#include <algorithm>
#include <new>

#include "core/area_scaler.hpp"
#include "core/capture_picture.hpp"
#include "core/png_encode.hpp"
#include "core/window_checks.hpp"
#include "core/window_frame.hpp"
#include "platform/x11/display.hpp"
#include "platform/x11/x11_windows.hpp"

namespace zm {
namespace {

constexpr const char* kNotCopied = "The window could not be copied.";
// Rows are read a band at a time, so that a large window is never held whole.
constexpr int64_t kBandPixels = 4 << 20;

bool has_composite(Display* display) {
  int event_base = 0, error_base = 0;
  return XCompositeQueryExtension(display, &event_base, &error_base);
}

// Reads the visible part of `drawable` band by band into the scaler.
Result<void> read_rows(X11Display& x, Drawable drawable, const XWindowAttributes& outer, const WindowInsets& insets,
                       const GrabSize& size, AreaScaler& scaler) {
  const PixelLayout layout{static_cast<uint32_t>(outer.visual->red_mask), static_cast<uint32_t>(outer.visual->green_mask),
                           static_cast<uint32_t>(outer.visual->blue_mask), false};
  // At 3840 by 2160 this gives 4194304 / 3840 = 1092 rows, so the window is read as 1092 and then
  // 1068 rows. The lower bound of 1 keeps the loop advancing for extremely wide windows. Both
  // visible sizes must be at least 1.
  const int32_t band = static_cast<int32_t>(std::clamp<int64_t>(kBandPixels / size.visible_width, 1, size.visible_height));
  std::vector<uint8_t> row(static_cast<size_t>(size.visible_width) * 3);
  for (int32_t y = 0; y < size.visible_height; y += band) {
    const int32_t rows = std::min(band, size.visible_height - y);
    XImage* image = XGetImage(x.get(), drawable, insets.left, insets.top + y, size.visible_width, rows, AllPlanes, ZPixmap);
    // The null image already tells of the failure; this clears the recorded error so that a later
    // check does not take it for its own.
    x.take_error();
    if (!image) return Result<void>::failure(kNotCopied);
    if (image->bits_per_pixel != 32) {
      XDestroyImage(image);
      return Result<void>::failure(kNotCopied);
    }
    PixelLayout band_layout = layout;
    // The channel masks come from the window's visual, but the byte order is known only from the
    // image received.
    band_layout.most_significant_byte_first = image->byte_order == MSBFirst;
    for (int32_t r = 0; r < rows; ++r) {
      // Steps by bytes_per_line and not by width, since image lines may be padded.
      screen_pixels_to_rgb(reinterpret_cast<const uint8_t*>(image->data) + static_cast<size_t>(r) * image->bytes_per_line,
                           image->bytes_per_line, size.visible_width, 1, band_layout, row.data());
      scaler.add_row(row.data());
    }
    XDestroyImage(image);
  }
  return {};
}

Result<GrabPicture> capture(X11Display& x, Window window) {
  using Answer = Result<GrabPicture>;
  XWindowAttributes attributes{};
  if (!XGetWindowAttributes(x.get(), window, &attributes)) return Answer::failure("That window has closed.");
  if (attributes.map_state != IsViewable || is_minimised(x, window))
    return Answer::failure("That window is minimised, so there is nothing to capture.");
  // The frame that the window manager put around the window is what gets read, so sizes and insets
  // below are measured against it.
  const Window outer = outer_window(x, window);
  XWindowAttributes outer_attributes{};
  if (outer == None || !XGetWindowAttributes(x.get(), outer, &outer_attributes))
    return Answer::failure("That window could not be measured.");
  // Tested before the scaler and row buffers are allocated from these sizes.
  if (!grab_size_allowed(outer_attributes.width, outer_attributes.height))
    return Answer::failure("That window is not a size that can be captured.");

  const WindowInsets insets = frame_insets(x, window, outer);
  const GrabSize size = grab_size(outer_attributes.width, outer_attributes.height, insets);

  // The off-screen copy holds what other windows cover; without it, read the window as it is on screen.
  Pixmap pixmap = None;
  if (has_composite(x.get())) {
    // Xlib returns an id even when the request fails, for instance for a window that is not
    // redirected. The error comes later, and take_error waits for it.
    pixmap = XCompositeNameWindowPixmap(x.get(), outer);
    if (x.take_error() != 0) pixmap = None;
  }
  AreaScaler scaler(size.visible_width, size.visible_height, size.output_width, size.output_height);
  const auto read = read_rows(x, pixmap != None ? pixmap : outer, outer_attributes, insets, size, scaler);
  // Freed before the result is looked at, so a failed read releases it too.
  if (pixmap != None) XFreePixmap(x.get(), pixmap);
  if (!read.ok()) return Answer::failure(read.error());

  std::vector<uint8_t> rgb = scaler.take();
  if (looks_blank(rgb, size.output_width, size.output_height))
    return Answer::failure(
        "That window came back blank. Some programs — anything running as administrator, and protected video — "
        "cannot be captured.");
  auto png = encode_png(rgb, size.output_width, size.output_height);
  if (!png.ok()) return Answer::failure("The picture could not be prepared: " + png.error());
  return GrabPicture{std::move(png.value()), size.output_width, size.output_height};
}

}  // namespace

// The static initialiser runs once, so further calls change nothing. With automatic redirection
// the server still draws the windows on the screen itself.
void keep_window_contents() {
  static X11Display* holder = [] {
    auto* x = new X11Display();  // the redirection ends with the connection: kept for the process
    if (x->ok() && has_composite(x->get())) {
      XCompositeRedirectSubwindows(x->get(), x->root(), CompositeRedirectAutomatic);
      x->take_error();
    }
    return x;
  }();
  (void)holder;
}

Result<GrabPicture> capture_window(Window window) {
  X11Display x;
  if (!x.ok()) return Result<GrabPicture>::failure("The display would not provide a drawing surface.");
  // Buffers grow with the window's size, so running out of memory is reported as an ordinary
  // failure instead of leaving this function as an exception.
  try {
    return capture(x, window);
  } catch (const std::bad_alloc&) {
    return Result<GrabPicture>::failure("That window is too large to capture with the memory this computer has free.");
  }
}

}  // namespace zm
