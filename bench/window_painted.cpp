// Reads a window off the screen as it comes and paints, for bench/manual-open.mjs:
//   bench_window_painted TITLE SETTLE_MS TIMEOUT_MS
// Prints "watching", then notes the moment the server takes the next key press (whoever sends it), waits for
// a viewable top-level window titled TITLE and reads its area of the
// screen (less the overlay scrollbar's strip) over and over until it has changed from what it showed when
// it came and nothing new has shown for SETTLE_MS. Then prints
//   "pressed NS shown NS painted NS frames N"
// (monotonic nanoseconds): when the key was pressed, when the window was first seen, and the first
// moment it showed a picture that it still shows once settled (any picture of the last SETTLE_MS, so a
// blinking caret counts as settled). Last, asks the window to close, as its close button would.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XInput2.h>
#include <X11/extensions/XShm.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

int64_t now_ns() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return int64_t{t.tv_sec} * 1000000000 + t.tv_nsec;
}

std::string title_of(Display* d, Window w) {
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  std::string title;
  const Atom name = XInternAtom(d, "_NET_WM_NAME", False);
  const Atom utf8 = XInternAtom(d, "UTF8_STRING", False);
  if (XGetWindowProperty(d, w, name, 0, 1024, False, utf8, &type, &format, &count, &after, &data) == Success && data) {
    title.assign(reinterpret_cast<char*>(data), count);
  }
  if (data) XFree(data);
  return title;
}

Window find_window(Display* d, const std::string& title) {
  Window root_back = 0, parent = 0, *children = nullptr;
  unsigned count = 0;
  Window found = 0;
  if (!XQueryTree(d, DefaultRootWindow(d), &root_back, &parent, &children, &count)) return 0;
  for (unsigned i = 0; i < count && !found; ++i) {
    XWindowAttributes a;
    if (XGetWindowAttributes(d, children[i], &a) && a.map_state == IsViewable && title_of(d, children[i]) == title)
      found = children[i];
  }
  if (children) XFree(children);
  return found;
}

// The overlay scrollbar shows at the right edge when a page loads and fades out over a second or two: the
// page's content is what counts, so that strip is left out.
constexpr int kScrollbarStrip = 20;

uint64_t hash_of(const XImage* image) {
  uint64_t h = 1469598103934665603ull;
  const size_t row_words = static_cast<size_t>(std::max(0, image->width - kScrollbarStrip)) * 4 / sizeof(uint64_t);
  for (int y = 0; y < image->height; ++y) {
    const auto* words = reinterpret_cast<const uint64_t*>(image->data + static_cast<size_t>(y) * image->bytes_per_line);
    for (size_t i = 0; i < row_words; ++i) h = (h ^ words[i]) * 1099511628211ull;
  }
  return h;
}

// Raw key presses reach this client from the server as it takes them, before any window hears of them.
int listen_to_key_presses(Display* d) {
  int opcode = 0, event = 0, error = 0, major = 2, minor = 0;
  if (!XQueryExtension(d, "XInputExtension", &opcode, &event, &error) || XIQueryVersion(d, &major, &minor) != Success)
    return -1;
  unsigned char bits[XIMaskLen(XI_LASTEVENT)] = {};
  XISetMask(bits, XI_RawKeyPress);
  XIEventMask mask{XIAllMasterDevices, sizeof bits, bits};
  XISelectEvents(d, DefaultRootWindow(d), &mask, 1);
  XSync(d, False);
  return opcode;
}

bool key_pressed(Display* d, int opcode) {
  bool pressed = false;
  while (XPending(d)) {
    XEvent e;
    XNextEvent(d, &e);
    pressed |= e.xcookie.type == GenericEvent && e.xcookie.extension == opcode && e.xcookie.evtype == XI_RawKeyPress;
  }
  return pressed;
}

void ask_to_close(Display* d, Window w) {
  XEvent e{};
  e.xclient.type = ClientMessage;
  e.xclient.window = w;
  e.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
  e.xclient.format = 32;
  e.xclient.data.l[0] = static_cast<long>(XInternAtom(d, "WM_DELETE_WINDOW", False));
  e.xclient.data.l[1] = CurrentTime;
  XSendEvent(d, w, False, NoEventMask, &e);
  XSync(d, False);
}

// The screen's copy of the window's area, read through shared memory.
class AreaReader {
 public:
  AreaReader(Display* d, Window w) : d_(d) {
    XWindowAttributes a;
    XGetWindowAttributes(d, w, &a);
    Window child = 0;
    XTranslateCoordinates(d, w, DefaultRootWindow(d), 0, 0, &x_, &y_, &child);
    const int screen = DefaultScreen(d);
    image_ = XShmCreateImage(d, DefaultVisual(d, screen), DefaultDepth(d, screen), ZPixmap, nullptr, &shm_,
                             a.width, a.height);
    shm_.shmid = shmget(IPC_PRIVATE, static_cast<size_t>(image_->bytes_per_line) * image_->height, IPC_CREAT | 0600);
    shm_.shmaddr = image_->data = static_cast<char*>(shmat(shm_.shmid, nullptr, 0));
    shm_.readOnly = False;
    XShmAttach(d, &shm_);
    XSync(d, False);
    shmctl(shm_.shmid, IPC_RMID, nullptr);
  }
  ~AreaReader() {
    XShmDetach(d_, &shm_);
    image_->data = nullptr;
    XDestroyImage(image_);
    shmdt(shm_.shmaddr);
  }
  AreaReader(const AreaReader&) = delete;
  AreaReader& operator=(const AreaReader&) = delete;

  uint64_t read() {
    XShmGetImage(d_, DefaultRootWindow(d_), image_, x_, y_, AllPlanes);
    return hash_of(image_);
  }

 private:
  Display* d_;
  XShmSegmentInfo shm_{};
  XImage* image_ = nullptr;
  int x_ = 0, y_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) return 2;
  const std::string title = argv[1];
  const int64_t settle = std::atoll(argv[2]) * 1000000;
  const int64_t until = now_ns() + std::atoll(argv[3]) * 1000000;
  Display* d = XOpenDisplay(nullptr);
  if (!d || !XShmQueryExtension(d)) return 1;
  const int xi = listen_to_key_presses(d);
  if (xi < 0) return 1;
  std::printf("watching\n");
  std::fflush(stdout);

  while (!key_pressed(d, xi)) {
    if (now_ns() > until) return std::puts("timeout"), 1;
    usleep(500);
  }
  const int64_t pressed = now_ns();
  Window w = 0;
  while (!(w = find_window(d, title))) {
    if (now_ns() > until) return std::puts("timeout"), 1;
    usleep(1000);
  }
  const int64_t shown = now_ns();
  AreaReader reader(d, w);
  std::vector<std::pair<int64_t, uint64_t>> changes;  // the moments the picture changed
  std::set<uint64_t> seen;
  int64_t last_new = shown;
  int frames = 0;
  // A window still showing what it showed when it came has not painted yet, however long that takes.
  for (int64_t t = shown; changes.size() < 2 || t - last_new < settle; t = now_ns()) {
    if (t > until) return std::puts("timeout"), 1;
    const uint64_t h = reader.read();
    ++frames;
    if (changes.empty() || changes.back().second != h) changes.emplace_back(t, h);
    if (seen.insert(h).second) last_new = t;
    usleep(2000);
  }
  // What the window shows once settled: the picture in place when the settling began, and any since.
  const int64_t settled_from = now_ns() - settle;
  std::set<uint64_t> final_pictures;
  for (const auto& [t, h] : changes) {
    if (t >= settled_from) final_pictures.insert(h);
  }
  for (auto it = changes.rbegin(); it != changes.rend(); ++it) {
    if (it->first < settled_from) {
      final_pictures.insert(it->second);
      break;
    }
  }
  int64_t painted = 0;
  for (const auto& [t, h] : changes) {
    if (final_pictures.contains(h)) {
      painted = t;
      break;
    }
  }
  std::printf("pressed %lld shown %lld painted %lld frames %d\n", static_cast<long long>(pressed),
              static_cast<long long>(shown), static_cast<long long>(painted), frames);
  std::fflush(stdout);
  ask_to_close(d, w);
  XCloseDisplay(d);
  return 0;
}
