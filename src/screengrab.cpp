/*
 * Lists the monitors RandR reports, copies the root window into packed RGB and offers finished
 * pictures to the clipboard. A capture opens its own display connection, takes the pixels through
 * a shared memory image or, failing that, XGetImage, and converts them to three bytes a pixel. It
 * then masks what no monitor covers and encodes a PNG if asked. The shared image borrows the
 * Display it was made on, so it must be destroyed while that connection is still open.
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

PixelLayout layout_of(const XImage* image) {
  return {static_cast<uint32_t>(image->red_mask), static_cast<uint32_t>(image->green_mask),
          static_cast<uint32_t>(image->blue_mask), image->byte_order == MSBFirst};
}

// Copies the root window into the shared image; XGetImage where shared memory is refused (a remote display).
XImage* copy_screen(X11Display& x, int32_t width, int32_t height, std::optional<DibSection>& shared) {
  if (XShmQueryExtension(x.get())) {
    auto dib = make_dib_section(x.get(), width, height);
    if (dib.ok()) {
      shared.emplace(std::move(dib.value()));
      // On success `shared` owns the image, so the pointer returned is valid only while the caller
      // keeps that optional filled.
      if (XShmGetImage(x.get(), x.root(), shared->image(), 0, 0, AllPlanes) && x.take_error() == 0) {
        return shared->image();
      }
      // An empty `shared` tells the caller that the image comes from XGetImage and is its own to
      // destroy.
      shared.reset();
    }
  }
  XImage* image = XGetImage(x.get(), x.root(), 0, 0, width, height, AllPlanes, ZPixmap);
  x.take_error();
  return image;
}

}  // namespace

std::vector<MonitorInfo> list_monitors(double scale) {
  std::vector<MonitorInfo> out;
  X11Display x;
  int event_base = 0, error_base = 0;
  // Without a display or RandR the list is empty, which as a mask leaves the whole picture
  // visible.
  if (!x.ok() || !XRRQueryExtension(x.get(), &event_base, &error_base)) return out;
  int count = 0;
  XRRMonitorInfo* monitors = XRRGetMonitors(x.get(), x.root(), True, &count);
  for (int i = 0; i < count; ++i) {
    const XRRMonitorInfo& m = monitors[i];
    char* name = m.name != None ? XGetAtomName(x.get(), m.name) : nullptr;
    // A negative size becomes 0 before the cast; -1 would otherwise wrap to 4294967295.
    out.push_back({m.x, m.y, static_cast<uint32_t>(std::max(m.width, 0)), static_cast<uint32_t>(std::max(m.height, 0)),
                   scale, name ? name : ""});
    if (name) XFree(name);
  }
  if (monitors) XRRFreeMonitors(monitors);
  return out;
}

std::vector<MonitorRect> monitor_rects() {
  std::vector<MonitorRect> rects;
  // The scale is a dummy: the rectangles do not carry it.
  for (const auto& m : list_monitors(1))
    rects.push_back({m.x, m.y, static_cast<int32_t>(m.width), static_cast<int32_t>(m.height)});
  return rects;
}

// The emptied image pointer makes the source's destructor do nothing, so the segment is detached
// once.
DibSection::DibSection(DibSection&& other) noexcept
    : display_(other.display_), image_(std::exchange(other.image_, nullptr)), segment_(std::move(other.segment_)) {}

DibSection::~DibSection() {
  if (!image_) return;
  // The server lets go first, and the sync waits until it has; the segment record must outlive
  // this call.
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
  // The pixel converter is used for four-byte pixels only, so other formats are refused here.
  if (image->bits_per_pixel != 32) {
    XDestroyImage(image);
    return Result<DibSection>::failure(kNoBuffer);
  }
  // Sized by the image's own row length, which may include padding: rows of 7680 bytes and 1080
  // rows take 8294400 bytes.
  segment.shmid = shmget(IPC_PRIVATE, static_cast<size_t>(image->bytes_per_line) * image->height, IPC_CREAT | 0600);
  // shmat reports failure as -1, not null; a failed shmget is given the same value so that one
  // test catches both.
  segment.shmaddr = segment.shmid < 0 ? reinterpret_cast<char*>(-1) : static_cast<char*>(shmat(segment.shmid, nullptr, 0));
  if (segment.shmaddr == reinterpret_cast<char*>(-1)) {
    if (segment.shmid >= 0) shmctl(segment.shmid, IPC_RMID, nullptr);
    XDestroyImage(image);
    return Result<DibSection>::failure(kEmptyBuffer);
  }
  image->data = segment.shmaddr;
  segment.readOnly = False;
  const bool attached = XShmAttach(display, &segment);
  // Waits until the server has handled the attach, so that it comes before the removal mark.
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

  // Declared after `x`, so that on every return it is destroyed first, while its display still
  // exists.
  std::optional<DibSection> shared;
  XImage* image = copy_screen(x, picture.width, picture.height, shared);
  if (!image) return Answer::failure(kNotCopied);
  const bool own_image = !shared;
  // Noted now because the image is gone by the time the answer is given; an unreadable one is
  // still released first.
  const bool readable = image->bits_per_pixel == 32;
  try {
    if (readable) {
      // Widened before multiplying: 32767 x 32767 x 3 is 3221028867, too large for 32 signed bits.
      picture.rgb.resize(static_cast<size_t>(picture.width) * picture.height * 3);
      screen_pixels_to_rgb(reinterpret_cast<const uint8_t*>(image->data), image->bytes_per_line, picture.width,
                           picture.height, layout_of(image), picture.rgb.data());
    }
  } catch (const std::bad_alloc&) {
    if (own_image) XDestroyImage(image);
    return Answer::failure("The screen picture could not be prepared: not enough memory");
  }
  if (own_image) XDestroyImage(image);
  // Gives the shared pixels back before the PNG work, so the screen is not held twice meanwhile.
  shared.reset();
  if (!readable) return Answer::failure(kNotCopied);

  // Masked before encoding, so the PNG and the RGB show the same picture.
  paint_uncovered_areas(picture.rgb, picture.width, picture.height, picture.left, picture.top, monitors);
  if (png == PngWanted::yes) {
    auto encoded = encode_png(picture.rgb, picture.width, picture.height);
    if (!encoded.ok()) return Answer::failure("The screen picture could not be prepared: " + encoded.error());
    picture.png = std::move(encoded.value());
  }
  return picture;
}

Result<void> put_picture_on_clipboard(const std::vector<uint8_t>& rgb, int32_t width, int32_t height,
                                                    const std::vector<uint8_t>& png) {
  // A picture that fails the check returns before the offer is made.
  if (auto fits = check_clipboard_picture(rgb, width, height); !fits) return fits;
  // The 24-bit form is the one every BMP reader takes. The 32-bit V5 form has no X11 target of its own.
  return offer_on_clipboard({{"image/png", png}, {"image/bmp", bmp_file_bytes(rgb, width, height)}});
}

}  // namespace zm
