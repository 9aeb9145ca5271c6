/*
 * Copies pixels of the X root window, either straight into program memory or first into a pixmap
 * on the server, and hands finished pictures to the clipboard. Both ways read through read_rgb,
 * which tries a shared-memory image, falls back to XGetImage and converts to packed RGB. A snip
 * calls freeze_virtual_screen first and read_frozen_box later on the same FrozenScreen, whose
 * connection owns the pixmap. Failures come back as Result texts, with X errors collected through
 * take_error.
 */
#include "screengrab.hpp"

#include <X11/Xutil.h>
#include <X11/extensions/Xrandr.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <algorithm>
#include <new>
#include <utility>

#include "core/clipboard_bitmaps.hpp"
#include "core/png_encode.hpp"
#include "platform/x11/clipboard.hpp"
#include "platform/x11/display.hpp"

namespace zm {

namespace {

constexpr const char* kNoSurface = "The display would not provide a drawing surface.";
constexpr const char* kNoBuffer = "The display would not provide an image buffer.";
constexpr const char* kEmptyBuffer = "The display returned an empty image buffer.";
constexpr const char* kNotCopied = "The screen could not be copied.";

// The channels come from the visual: an image read from a pixmap carries no masks of its own.
PixelLayout layout_of(const Visual* visual, int byte_order = LSBFirst) {
  return {static_cast<uint32_t>(visual->red_mask), static_cast<uint32_t>(visual->green_mask),
          static_cast<uint32_t>(visual->blue_mask), byte_order == MSBFirst};
}

// XDestroyImage frees the pixel data along with the XImage, so this fits images from XGetImage; a
// shared image's data belongs to its segment and is left to DibSection.
struct ImageDeleter {
  void operator()(XImage* image) const { XDestroyImage(image); }
};

// The area of a drawable of the screen's default visual as packed RGB: through a shared image, or XGetImage where shared memory is refused
// (a remote display).
Result<std::vector<uint8_t>> read_rgb(X11Display& x, Drawable from, int32_t left, int32_t top, int32_t width,
                                      int32_t height) {
  std::optional<DibSection> shared;
  std::unique_ptr<XImage, ImageDeleter> own;
  XImage* image = nullptr;
  if (XShmQueryExtension(x.get())) {
    if (auto dib = make_dib_section(x.get(), width, height); dib.ok()) {
      shared.emplace(std::move(dib.value()));
      // Both the return value and the recorded error count: a server that refuses the attach
      // answers with an X error, which make_dib_section does not read.
      if (XShmGetImage(x.get(), from, shared->image(), left, top, AllPlanes) && x.take_error() == 0) {
        image = shared->image();
      } else {
        shared.reset();
      }
    }
  }
  if (!image) {
    own.reset(XGetImage(x.get(), from, left, top, width, height, AllPlanes, ZPixmap));
    // Clears whatever error either route left, so that it is not blamed on the caller's next
    // request; a failed XGetImage already shows as a null image.
    x.take_error();
    image = own.get();
  }
  if (!image || image->bits_per_pixel != 32) return Result<std::vector<uint8_t>>::failure(kNotCopied);
  // Widening before the multiplication keeps large sizes from overflowing int: 30000 x 30000 x 3
  // is 2,700,000,000. A bad_alloc here is caught in capture_virtual_screen but passes through
  // read_frozen_box to its caller.
  std::vector<uint8_t> rgb(static_cast<size_t>(width) * height * 3);
  screen_pixels_to_rgb(reinterpret_cast<const uint8_t*>(image->data), image->bytes_per_line, width, height,
                       layout_of(DefaultVisual(x.get(), DefaultScreen(x.get())), image->byte_order), rgb.data());
  return rgb;
}

// Depth counts the significant bits and bits_per_pixel the storage: depth 24 is commonly stored in
// 32. Answers 0 when the server lists no format of that depth, which fails the caller's test for
// 32.
int bits_per_pixel(Display* display, int depth) {
  int count = 0, bits = 0;
  XPixmapFormatValues* formats = XListPixmapFormats(display, &count);
  for (int i = 0; i < count; ++i) {
    if (formats[i].depth == depth) bits = formats[i].bits_per_pixel;
  }
  if (formats) XFree(formats);
  return bits;
}

// Visits each RandR monitor of x's screen; none where the extension is missing.
template <typename Visit>
void each_monitor(X11Display& x, Visit visit) {
  int event_base = 0, error_base = 0;
  if (!XRRQueryExtension(x.get(), &event_base, &error_base)) return;
  int count = 0;
  // True asks for active monitors only. The array is freed below, so visit must copy what it wants
  // to keep.
  XRRMonitorInfo* monitors = XRRGetMonitors(x.get(), x.root(), True, &count);
  for (int i = 0; i < count; ++i) visit(monitors[i]);
  if (monitors) XRRFreeMonitors(monitors);
}

// The monitors' rectangles, for masking the screen; no names, which would cost a round trip each.
std::vector<MonitorRect> monitor_rects(X11Display& x) {
  std::vector<MonitorRect> rects;
  each_monitor(x, [&](const XRRMonitorInfo& m) { rects.push_back({m.x, m.y, m.width, m.height}); });
  return rects;
}

}  // namespace

std::vector<MonitorInfo> list_monitors(double scale) {
  std::vector<MonitorInfo> out;
  X11Display x;
  if (!x.ok()) return out;
  each_monitor(x, [&](const XRRMonitorInfo& m) {
    char* name = m.name != None ? XGetAtomName(x.get(), m.name) : nullptr;
    // Clamping comes before the unsigned cast, where -1 would turn into 4294967295.
    out.push_back({m.x, m.y, static_cast<uint32_t>(std::max(m.width, 0)), static_cast<uint32_t>(std::max(m.height, 0)),
                   scale, name ? name : ""});
    if (name) XFree(name);
  });
  return out;
}

// The null image_ left behind makes the other object's destructor do nothing, so the segment is
// detached once. The heap record moves by pointer, keeping the address the XImage holds.
DibSection::DibSection(DibSection&& other) noexcept
    : display_(other.display_), image_(std::exchange(other.image_, nullptr)), segment_(std::move(other.segment_)) {}

// Needs the display still open, so the object must go before its connection. The sync lets the
// server drop its mapping first; segment_ is released after this body, so shmaddr is still
// readable at the end.
DibSection::~DibSection() {
  if (!image_) return;
  XShmDetach(display_, segment_.get());
  XSync(display_, False);
  XDestroyImage(image_);  // frees the XImage only: its data is the shared segment
  shmdt(segment_->shmaddr);
}

Result<DibSection> make_dib_section(Display* display, int32_t width, int32_t height) {
  const int screen = DefaultScreen(display);
  auto owned_segment = std::make_unique<XShmSegmentInfo>();
  XShmSegmentInfo& segment = *owned_segment;
  XImage* image = XShmCreateImage(display, DefaultVisual(display, screen), DefaultDepth(display, screen), ZPixmap,
                                  nullptr, &segment, width, height);
  if (!image) return Result<DibSection>::failure(kNoBuffer);
  if (image->bits_per_pixel != 32) {
    XDestroyImage(image);
    return Result<DibSection>::failure(kNoBuffer);
  }
  // Sized by the row stride Xlib chose, not by width: 1920 x 1080 at 32 bits with no row padding
  // takes 7680 x 1080 = 8,294,400 bytes.
  segment.shmid = shmget(IPC_PRIVATE, static_cast<size_t>(image->bytes_per_line) * image->height, IPC_CREAT | 0600);
  // shmat reports failure as -1 rather than null, so a failed shmget is given the same value and
  // one test covers both.
  segment.shmaddr = segment.shmid < 0 ? reinterpret_cast<char*>(-1) : static_cast<char*>(shmat(segment.shmid, nullptr, 0));
  if (segment.shmaddr == reinterpret_cast<char*>(-1)) {
    if (segment.shmid >= 0) shmctl(segment.shmid, IPC_RMID, nullptr);
    XDestroyImage(image);
    return Result<DibSection>::failure(kEmptyBuffer);
  }
  image->data = segment.shmaddr;
  segment.readOnly = False;
  const bool attached = XShmAttach(display, &segment);
  // Waits until the server has handled the attach request, so that this comes before the id is
  // marked for removal below.
  XSync(display, False);
  // Marked for removal now: the segment goes away by itself once both sides have detached.
  shmctl(segment.shmid, IPC_RMID, nullptr);
  if (!attached) {
    shmdt(segment.shmaddr);
    XDestroyImage(image);
    return Result<DibSection>::failure(kEmptyBuffer);
  }
  return DibSection(display, image, std::move(owned_segment));
}

Result<ScreenPicture> capture_virtual_screen(const std::vector<MonitorRect>& monitors, PngWanted png) {
  using Answer = Result<ScreenPicture>;
  X11Display x;
  if (!x.ok()) return Answer::failure(kNoSurface);
  XWindowAttributes root{};
  if (!XGetWindowAttributes(x.get(), x.root(), &root) || root.width <= 0 || root.height <= 0) {
    return Answer::failure("The screen size could not be read.");
  }
  ScreenPicture picture;
  picture.width = root.width;
  picture.height = root.height;
  picture.left = root.x;
  picture.top = root.y;

  try {
    auto rgb = read_rgb(x, x.root(), 0, 0, picture.width, picture.height);
    if (!rgb.ok()) return Answer::failure(rgb.error());
    picture.rgb = std::move(rgb.value());
  } catch (const std::bad_alloc&) {
    return Answer::failure("The screen picture could not be prepared: not enough memory");
  }
  paint_uncovered_areas(picture.rgb, picture.width, picture.height, picture.left, picture.top, monitors);
  if (png == PngWanted::yes) {
    auto encoded = encode_png(picture.rgb, picture.width, picture.height);
    if (!encoded.ok()) return Answer::failure("The screen picture could not be prepared: " + encoded.error());
    picture.png = std::move(encoded.value());
  }
  return picture;
}

FrozenScreen::FrozenScreen(FrozenScreen&& other) noexcept
    : x(std::move(other.x)), pixmap(std::exchange(other.pixmap, 0)), left(other.left), top(other.top),
      width(other.width), height(other.height), monitors(std::move(other.monitors)) {}

FrozenScreen::~FrozenScreen() {
  // The destructor body runs before the members are destroyed, so the connection is still open for
  // this request. A default or moved-from object has neither connection nor pixmap and skips it.
  if (x && pixmap) XFreePixmap(x->get(), pixmap);
}

Result<FrozenScreen> freeze_virtual_screen() {
  using Answer = Result<FrozenScreen>;
  FrozenScreen frozen;
  frozen.x = std::make_unique<X11Display>();
  if (!frozen.x->ok()) return Answer::failure(kNoSurface);
  Display* d = frozen.x->get();
  XWindowAttributes root{};
  if (!XGetWindowAttributes(d, frozen.x->root(), &root) || root.width <= 0 || root.height <= 0) {
    return Answer::failure("The screen size could not be read.");
  }
  // The box is read back as 32-bit pixels later: refuse now rather than after the user chose it.
  if (bits_per_pixel(d, root.depth) != 32) return Answer::failure(kNotCopied);
  frozen.left = root.x;
  frozen.top = root.y;
  frozen.width = root.width;
  frozen.height = root.height;
  frozen.monitors = monitor_rects(*frozen.x);
  // Takes the root's depth because XCopyArea requires source and destination of equal depth.
  frozen.pixmap = XCreatePixmap(d, frozen.x->root(), root.width, root.height, root.depth);
  XGCValues values{};
  values.subwindow_mode = IncludeInferiors;  // the windows on the screen, not just the root's own background
  GC gc = XCreateGC(d, frozen.pixmap, GCSubwindowMode, &values);
  XCopyArea(d, frozen.x->root(), frozen.pixmap, gc, 0, 0, root.width, root.height, 0, 0);
  std::vector<XRectangle> uncovered;
  for (const PixelRect& r : uncovered_rects(root.width, root.height, root.x, root.y, frozen.monitors)) {
    uncovered.push_back({static_cast<short>(r.x), static_cast<short>(r.y), static_cast<unsigned short>(r.width),
                         static_cast<unsigned short>(r.height)});
  }
  if (!uncovered.empty()) {
    const uint8_t grey[3] = {kUncoveredGrey, kUncoveredGrey, kUncoveredGrey};
    uint32_t pixel = 0;
    rgb_to_screen_pixels(grey, 1, 1, layout_of(root.visual), reinterpret_cast<uint8_t*>(&pixel));
    XSetForeground(d, gc, pixel);
    XFillRectangles(d, frozen.pixmap, gc, uncovered.data(), static_cast<int>(uncovered.size()));
  }
  XFreeGC(d, gc);
  // One check covers the pixmap, the copy and the fill, since X requests report their errors later
  // rather than through return values. On failure frozen's destructor frees the pixmap.
  if (frozen.x->take_error() != 0) return Answer::failure(kNotCopied);
  return frozen;
}

Result<std::vector<uint8_t>> read_frozen_box(FrozenScreen& frozen, const PictureBox& box) {
  auto rgb = read_rgb(*frozen.x, frozen.pixmap, box.left, box.top, box.width(), box.height());
  // The pixmap is masked already; masking the pixels again keeps the grey exact whatever the server's format.
  if (rgb.ok()) {
    // The monitors are in virtual-screen coordinates while the crop starts at its own 0, so the
    // box offset is added: with frozen.left 0 and box.left 300, the crop's first column counts as
    // x = 300.
    paint_uncovered_areas(rgb.value(), box.width(), box.height(), frozen.left + box.left, frozen.top + box.top,
                          frozen.monitors);
  }
  return rgb;
}

Result<void> put_picture_on_clipboard(const std::vector<uint8_t>& rgb, int32_t width, int32_t height,
                                                    const std::vector<uint8_t>& png) {
  // Checked before the BMP is built, so a picture that is turned down costs no conversion. The PNG
  // is offered as given, so it must come from the same pixels.
  if (auto fits = check_clipboard_picture(rgb, width, height); !fits) return fits;
  // The 24-bit form is the one every BMP reader takes. The 32-bit V5 form has no X11 target of its own.
  return offer_on_clipboard({{"image/png", png}, {"image/bmp", bmp_file_bytes(rgb, width, height)}});
}

}  // namespace zm
