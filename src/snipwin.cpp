#include "snipwin.hpp"

#include <X11/Xutil.h>
#include <X11/cursorfont.h>
#include <X11/extensions/Xrender.h>
#include <X11/keysym.h>
#include <poll.h>

#include <chrono>
#include <new>
#include <optional>
#include <thread>

#include "core/capture_overlay.hpp"
#include "core/capture_picture.hpp"
#include "core/png_encode.hpp"
#include "platform/x11/display.hpp"
#include "screengrab.hpp"

// Windows keeps the overlay out of screen captures through its window display affinity and measures
// windows by their compositor bounds; X11 has neither, and the overlay needs neither: it is shown only
// after the screen was copied.

namespace zm {

std::atomic<bool> SNIP_OPEN{false};

namespace {

constexpr const char* kNoMemory = "There was not enough memory to copy that area.";

void copy_box(const SnipHost& host, const std::vector<uint8_t>& crop, const PictureBox& box);
void report_failure(const SnipHost& host, const std::string& text);

constexpr long kEvents = ExposureMask | KeyPressMask | ButtonPressMask | ButtonReleaseMask | PointerMotionMask |
                         FocusChangeMask | StructureNotifyMask;
// How long the server may take to show the overlay.
constexpr auto kMapTimeout = std::chrono::seconds(5);

std::string x_error_text(Display* display, int code) {
  char text[160] = {};
  XGetErrorText(display, code, text, sizeof text - 1);
  return std::string(text) + " (" + std::to_string(code) + ")";
}

class Overlay {
 public:
  Overlay(const SnipHost& host, FrozenScreen frozen)
      : host_(host), frozen_(std::move(frozen)), x_(*frozen_.x), width_(frozen_.width), height_(frozen_.height) {}
  ~Overlay();

  // Shows the overlay, or answers why it cannot.
  Result<void> open();
  // Handles input until the overlay closes.
  void run();

 private:
  bool wait_until_mapped();
  void take_input();
  void handle(XEvent& event);
  void finish_drag();
  void copy_frozen_box(const PictureBox& box);
  Result<void> make_back_buffer(Visual* visual, int depth);
  void paint();
  void draw(Drawable to, Picture picture);
  void close() { open_ = false; }

  const SnipHost& host_;
  FrozenScreen frozen_;
  X11Display& x_;
  int32_t width_, height_;
  Window window_ = 0;
  Cursor cursor_ = 0;
  Picture window_picture_ = 0;
  Pixmap back_ = 0;  // made once the overlay shows: a fresh full-screen pixmap is slow to touch first
  Picture back_picture_ = 0;
  GC gc_ = nullptr;
  unsigned long outline_pixel_ = 0;
  SnipGesture gesture_;
  bool open_ = true;
};

Overlay::~Overlay() {
  if (!x_.ok()) return;
  Display* d = x_.get();
  XUngrabPointer(d, CurrentTime);
  XUngrabKeyboard(d, CurrentTime);
  if (back_picture_) XRenderFreePicture(d, back_picture_);
  if (window_picture_) XRenderFreePicture(d, window_picture_);
  if (back_) XFreePixmap(d, back_);
  if (gc_) XFreeGC(d, gc_);
  if (window_) XDestroyWindow(d, window_);
  if (cursor_) XFreeCursor(d, cursor_);
  XSync(d, False);
}

Result<void> Overlay::open() {
  Display* d = x_.get();
  const int screen = DefaultScreen(d);
  Visual* visual = DefaultVisual(d, screen);
  const int depth = DefaultDepth(d, screen);

  XSetWindowAttributes attributes{};
  attributes.override_redirect = True;  // on top of everything, unmanaged, no taskbar entry
  attributes.background_pixmap = None;  // painting covers every pixel: nothing to erase first
  attributes.event_mask = kEvents;
  window_ = XCreateWindow(d, x_.root(), frozen_.left, frozen_.top, width_, height_, 0, depth, InputOutput, visual,
                          CWOverrideRedirect | CWBackPixmap | CWEventMask, &attributes);
  if (int code = x_.take_error(); code != 0 || !window_) {
    return Result<void>::failure("could not create the overlay: " + x_error_text(d, code));
  }
  XStoreName(d, window_, "Choose an area");
  gc_ = XCreateGC(d, window_, 0, nullptr);

  const PixelLayout layout{static_cast<uint32_t>(visual->red_mask), static_cast<uint32_t>(visual->green_mask),
                           static_cast<uint32_t>(visual->blue_mask), false};
  rgb_to_screen_pixels(kOutlineRgb, 1, 1, layout, reinterpret_cast<uint8_t*>(&outline_pixel_));
  XRenderPictFormat* format = XRenderFindVisualFormat(d, visual);
  if (format) window_picture_ = XRenderCreatePicture(d, window_, format, 0, nullptr);
  if (int code = x_.take_error(); code != 0 || !window_picture_) {
    return Result<void>::failure("image buffer: " + x_error_text(d, code));
  }

  // Painted straight after the map request, so the server shows the veiled picture as it maps the window;
  // everything the user does not see yet comes after.
  XMapRaised(d, window_);
  paint();
  if (!wait_until_mapped()) {
    const int code = x_.take_error();
    return Result<void>::failure("the overlay window did not appear" + (code ? ": " + x_error_text(d, code) : ""));
  }
  cursor_ = XCreateFontCursor(d, XC_crosshair);
  XDefineCursor(d, window_, cursor_);
  take_input();
  if (auto made = make_back_buffer(visual, depth); !made) return made;

  Window child;
  int x = 0, y = 0;
  XWindowAttributes shown{};
  XGetWindowAttributes(d, window_, &shown);
  XTranslateCoordinates(d, window_, x_.root(), 0, 0, &x, &y, &child);
  host_.log("  rs  | overlay window " + std::to_string(x) + "," + std::to_string(y) + " " +
            std::to_string(shown.width) + "x" + std::to_string(shown.height) + "  (asked " + std::to_string(frozen_.left) +
            "," + std::to_string(frozen_.top) + " " + std::to_string(width_) + "x" + std::to_string(height_) + ")");
  return {};
}

// The window is shown once the server says so; a window that never appears must not hold the snip open.
bool Overlay::wait_until_mapped() {
  Display* d = x_.get();
  const auto give_up = std::chrono::steady_clock::now() + kMapTimeout;
  XFlush(d);
  for (;;) {
    XEvent event;
    if (XCheckTypedWindowEvent(d, window_, MapNotify, &event)) return true;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(give_up - std::chrono::steady_clock::now());
    if (left.count() <= 0) return false;
    pollfd connection{ConnectionNumber(d), POLLIN, 0};
    poll(&connection, 1, static_cast<int>(left.count()));
    XEventsQueued(d, QueuedAfterReading);
  }
}

// Focus and both grabs. A grab can be refused for a moment while the snip key that started us is still
// held (the key's own grab), so it is tried again for a short while.
void Overlay::take_input() {
  Display* d = x_.get();
  XSetInputFocus(d, window_, RevertToParent, CurrentTime);
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::milliseconds(500);
  bool keyboard = false, pointer = false;
  while (!(keyboard && pointer) && std::chrono::steady_clock::now() < give_up) {
    if (!keyboard) {
      keyboard = XGrabKeyboard(d, window_, False, GrabModeAsync, GrabModeAsync, CurrentTime) == GrabSuccess;
    }
    if (!pointer) {
      pointer = XGrabPointer(d, window_, False, ButtonPressMask | ButtonReleaseMask | PointerMotionMask,
                             GrabModeAsync, GrabModeAsync, None, cursor_, CurrentTime) == GrabSuccess;
    }
    if (!(keyboard && pointer)) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

void Overlay::run() {
  while (open_) {
    XEvent event;
    XNextEvent(x_.get(), &event);
    handle(event);
  }
}

void Overlay::handle(XEvent& event) {
  Display* d = x_.get();
  switch (event.type) {
    case Expose:
      if (event.xexpose.count == 0) paint();
      break;
    case KeyPress:
      if (XLookupKeysym(&event.xkey, 0) == XK_Escape) {
        host_.log("  rs  | cancelled with Esc");
        close();
      }
      break;
    case ButtonPress:
      if (event.xbutton.button == Button3) close();
      if (event.xbutton.button == Button1) {
        gesture_.press(event.xbutton.x, event.xbutton.y);
        paint();
      }
      break;
    case MotionNotify: {
      // Only the latest position matters: skip the moves queued behind it.
      while (XCheckTypedWindowEvent(d, window_, MotionNotify, &event)) {
      }
      if (gesture_.move(event.xmotion.x, event.xmotion.y)) paint();
      break;
    }
    case ButtonRelease:
      if (event.xbutton.button == Button1) {
        gesture_.move(event.xbutton.x, event.xbutton.y);
        finish_drag();
      }
      break;
    case FocusOut:
      // Focus moving to another window closes the overlay; the focus events of our own grabs do not.
      if ((event.xfocus.mode == NotifyNormal || event.xfocus.mode == NotifyWhileGrabbed) &&
          event.xfocus.detail != NotifyInferior && event.xfocus.detail != NotifyPointer) {
        close();
      }
      break;
    default:
      break;
  }
}

void Overlay::finish_drag() {
  switch (gesture_.release()) {
    case SnipGesture::Release::box:
      copy_frozen_box(*gesture_.box());
      close();
      break;
    case SnipGesture::Release::too_small:
      host_.log("  rs  | too small to be a box - start again");
      paint();
      break;
    case SnipGesture::Release::ignored:
      break;
  }
}

// Only the chosen box travels from the server, read from the very pixmap the user was looking at.
void Overlay::copy_frozen_box(const PictureBox& box) {
  try {
    const auto crop = read_frozen_box(frozen_, box);
    if (!crop.ok()) return report_failure(host_, crop.error());
    copy_box_to_clipboard(host_, crop.value(), box);
  } catch (const std::bad_alloc&) {
    report_failure(host_, kNoMemory);
  }
}

Result<void> Overlay::make_back_buffer(Visual* visual, int depth) {
  Display* d = x_.get();
  back_ = XCreatePixmap(d, window_, width_, height_, depth);
  back_picture_ = XRenderCreatePicture(d, back_, XRenderFindVisualFormat(d, visual), 0, nullptr);
  if (int code = x_.take_error(); code != 0) return Result<void>::failure("image buffer: " + x_error_text(d, code));
  return {};
}

// Double-buffered once the overlay shows; the first paint goes straight to the window, where the screen
// below already looks like the frozen picture, so drawing in two steps cannot flicker.
void Overlay::paint() {
  if (!back_) {
    draw(window_, window_picture_);
  } else {
    draw(back_, back_picture_);
    XCopyArea(x_.get(), back_, window_, gc_, 0, 0, width_, height_, 0, 0);
  }
  XFlush(x_.get());
}

// The frozen picture, the veil around the box and the outline.
void Overlay::draw(Drawable to, Picture picture) {
  Display* d = x_.get();
  XCopyArea(d, frozen_.pixmap, to, gc_, 0, 0, width_, height_, 0, 0);
  const auto box = gesture_.box();
  std::vector<XRectangle> veil;
  for (const PixelRect& band : veil_bands(width_, height_, box)) {
    veil.push_back({static_cast<short>(band.x), static_cast<short>(band.y), static_cast<unsigned short>(band.width),
                    static_cast<unsigned short>(band.height)});
  }
  const XRenderColor black{0, 0, 0, static_cast<unsigned short>(kVeilAlpha * 257)};
  XRenderFillRectangles(d, PictOpOver, picture, &black, veil.data(), static_cast<int>(veil.size()));
  if (box) {
    XSetForeground(d, gc_, outline_pixel_);
    XSetLineAttributes(d, gc_, kOutlineWidth, LineSolid, CapButt, JoinMiter);
    XDrawRectangle(d, to, gc_, box->left, box->top, box->width(), box->height());
  }
}

}  // namespace

void run_snip_overlay(SnipHost host, FrozenScreen frozen) {
  // The thread's entry: nothing it throws may end the program, and the snip flag is cleared whatever happens.
  Result<void> opened;
  try {
    Overlay overlay(host, std::move(frozen));
    opened = overlay.open();
    if (opened) overlay.run();
  } catch (const std::bad_alloc&) {
    opened = Result<void>::failure(kNoMemory);
  } catch (const std::exception& e) {
    opened = Result<void>::failure(e.what());
  }
  if (!opened) {
    host.log("  ERR | overlay: " + opened.error());
    host.send_snip_copied(opened.error());
  } else {
    host.log("  rs  | overlay closed");
  }
  SNIP_OPEN.store(false);
}

void copy_box_to_clipboard(const SnipHost& host, const std::vector<uint8_t>& crop, const PictureBox& box) {
  try {
    copy_box(host, crop, box);
  } catch (const std::bad_alloc&) {
    report_failure(host, kNoMemory);
  }
}

namespace {

void report_failure(const SnipHost& host, const std::string& text) {
  host.log("  ERR | clipboard: " + text);
  host.send_snip_copied(text);
}

void copy_box(const SnipHost& host, const std::vector<uint8_t>& crop, const PictureBox& box) {
  const auto png = encode_png(crop, box.width(), box.height());
  if (!png.ok()) return report_failure(host, "The screen picture could not be prepared: " + png.error());
  if (auto put = put_picture_on_clipboard(crop, box.width(), box.height(), png.value()); !put) {
    return report_failure(host, put.error());
  }
  host.log("  rs  | copied " + std::to_string(box.width()) + "x" + std::to_string(box.height()) + " from (" +
           std::to_string(box.left) + "," + std::to_string(box.top) + ")");
  host.send_snip_copied("");
}

}  // namespace

}  // namespace zm
