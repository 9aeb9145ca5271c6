// "Another program" for the end-to-end tests, on $DISPLAY, alive until its standard input ends:
//   x11_fixture hold SPEC...                  grabs each combination ("ctrl+alt+c", "alt+c", "f9", …) on the
//                                             root window, then prints "held"
//   x11_fixture window TITLE W H KIND [X Y]   shows a window, then prints "window ID"; KIND is "quadrants"
//                                             (red, green, blue and white quarters), "solid" (grey) or "tool"
//                                             (quadrants, typed as a utility window)
//   x11_fixture watch-maps                    prints "map SECONDS NAME" (monotonic clock) as windows map, and
//                                             "shown SECONDS NAME" once something has painted the whole window
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xdamage.h>
#include <poll.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <ctime>
#include <iterator>
#include <map>
#include <string>

namespace {

// Answers false at the first key without a keycode; combinations grabbed before it stay grabbed
// until the connection closes. "held" may still sit in stdio's buffer on return, so the caller has
// to flush it.
bool hold(Display* d, int count, char** specs) {
  XSync(d, False);
  for (int i = 0; i < count; ++i) {
    std::string spec = specs[i];
    unsigned modifiers = 0;
    for (auto [word, mask] : {std::pair{"ctrl+", ControlMask}, {"alt+", Mod1Mask}, {"shift+", ShiftMask}}) {
      if (spec.find(word) != std::string::npos) modifiers |= mask;
    }
    // The key is what follows the last plus sign: in "ctrl+alt+c" that is index 8, so "c" is taken
    // from 9, while "f9" has none and is used whole.
    std::string key = spec.substr(spec.rfind('+') == std::string::npos ? 0 : spec.rfind('+') + 1);
    // Keysym names are case-sensitive, and the function key is known only as "F9".
    if (key == "f9") key = "F9";
    const KeyCode code = XKeysymToKeycode(d, XStringToKeysym(key.c_str()));
    if (!code) return false;
    XGrabKey(d, code, modifiers, DefaultRootWindow(d), False, GrabModeAsync, GrabModeAsync);
  }
  // Waits until the server has handled the grabs, so that "held" does not come out while they are
  // still queued.
  XSync(d, False);
  std::printf("held\n");
  return true;
}

void paint(Display* d, Window w, GC gc, int width, int height, bool solid) {
  const unsigned long colours[] = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF};
  if (solid) {
    XSetForeground(d, gc, 0x808080);
    XFillRectangle(d, w, gc, 0, 0, width, height);
    return;
  }
  for (int q = 0; q < 4; ++q) {
    XSetForeground(d, gc, colours[q]);
    // Rounding the size up leaves no gap at odd sizes: a width of 5 gives quarters 3 wide at x 0
    // and 2, and the later one paints over the shared column.
    XFillRectangle(d, w, gc, (q % 2) * (width / 2), (q / 2) * (height / 2), width - width / 2, height - height / 2);
  }
}

bool window(Display* d, const char* title, int width, int height, const std::string& kind, int x, int y) {
  const Window w = XCreateSimpleWindow(d, DefaultRootWindow(d), x, y, width, height, 0, 0, 0);
  XStoreName(d, w, title);
  // The same title again as UTF-8, since XStoreName's WM_NAME is not declared as such.
  XChangeProperty(d, w, XInternAtom(d, "_NET_WM_NAME", False), XInternAtom(d, "UTF8_STRING", False), 8,
                  PropModeReplace, reinterpret_cast<const unsigned char*>(title), std::strlen(title));
  if (kind == "tool") {
    const Atom utility = XInternAtom(d, "_NET_WM_WINDOW_TYPE_UTILITY", False);
    XChangeProperty(d, w, XInternAtom(d, "_NET_WM_WINDOW_TYPE", False), XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&utility), 1);
  }
  XSizeHints hints{};
  // Marks the position as asked for, so that a window manager is less likely to choose its own.
  hints.flags = PPosition | USPosition;
  hints.x = x;
  hints.y = y;
  XSetWMNormalHints(d, w, &hints);
  // Chosen before the window is mapped, or the first Expose could be missed and "window ID" never
  // printed.
  XSelectInput(d, w, ExposureMask | StructureNotifyMask);
  XMapWindow(d, w);
  GC gc = XCreateGC(d, w, 0, nullptr);
  bool announced = false;
  for (;;) {
    // Xlib may already hold events in its own queue, where poll cannot see them, so the queue is
    // emptied before sleeping. XPending also sends out buffered requests.
    while (XPending(d)) {
      XEvent e;
      XNextEvent(d, &e);
      if (e.type == Expose && e.xexpose.count == 0) {
        paint(d, w, gc, width, height, kind == "solid");
        // The server has drawn the picture before the window is announced, so a reader of "window
        // ID" can capture it at once.
        XSync(d, False);
        if (!announced) {
          std::printf("window %lu\n", w);
          std::fflush(stdout);
          announced = true;
        }
      }
    }
    pollfd fds[2] = {{ConnectionNumber(d), POLLIN, 0}, {0, POLLIN, 0}};
    poll(fds, 2, -1);
    if (fds[1].revents) {
      char buf[64];
      // Input that arrives is thrown away; only its end or a read error closes the window.
      if (read(0, buf, sizeof buf) <= 0) return true;
    }
  }
}

void print_at(const char* what, Display* d, Window w) {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  char* name = nullptr;
  XFetchName(d, w, &name);
  std::printf("%s %ld.%09ld %s\n", what, static_cast<long>(now.tv_sec), now.tv_nsec, name ? name : "");
  std::fflush(stdout);
  if (name) XFree(name);
}

// A window is shown when one drawing covers all of it: a mapped window with no background shows whatever
// lay below until its owner paints. Damage on the root reports drawing to every window on the screen.
void watch_maps(Display* d) {
  const Window root = DefaultRootWindow(d);
  XSelectInput(d, root, SubstructureNotifyMask);
  int damage_event = 0, damage_error = 0;
  const bool damage = XDamageQueryExtension(d, &damage_event, &damage_error);
  if (damage) XDamageCreate(d, root, XDamageReportRawRectangles);
  XSync(d, False);
  std::map<Window, XRectangle> unpainted;
  std::printf("watching\n");
  std::fflush(stdout);
  for (;;) {
    XEvent e;
    XNextEvent(d, &e);
    if (damage && e.type == damage_event + XDamageNotify) {
      const XRectangle& a = reinterpret_cast<XDamageNotifyEvent&>(e).area;
      for (auto it = unpainted.begin(); it != unpainted.end();) {
        const XRectangle& w = it->second;
        const bool covered = a.x <= w.x && a.y <= w.y && a.x + a.width >= w.x + w.width && a.y + a.height >= w.y + w.height;
        if (covered) print_at("shown", d, it->first);
        it = covered ? unpainted.erase(it) : std::next(it);
      }
    } else if (e.type == MapNotify) {
      print_at("map", d, e.xmap.window);
      XWindowAttributes a{};
      if (damage && XGetWindowAttributes(d, e.xmap.window, &a)) {
        unpainted[e.xmap.window] = {static_cast<short>(a.x), static_cast<short>(a.y), static_cast<unsigned short>(a.width),
                                    static_cast<unsigned short>(a.height)};
      }
    } else if (e.type == UnmapNotify) {
      unpainted.erase(e.xunmap.window);
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  Display* d = XOpenDisplay(nullptr);
  if (!d || argc < 2) return 2;
  const std::string mode = argv[1];
  if (mode == "hold") {
    if (!hold(d, argc - 2, argv + 2)) return 1;
    std::fflush(stdout);
    char buf[64];
    while (read(0, buf, sizeof buf) > 0) {
    }
    return 0;
  }
  if (mode == "watch-maps") {
    watch_maps(d);
  }
  if (mode == "window" && argc >= 6) {
    return window(d, argv[2], std::atoi(argv[3]), std::atoi(argv[4]), argv[5], argc > 7 ? std::atoi(argv[6]) : 0,
                  argc > 7 ? std::atoi(argv[7]) : 0)
               ? 0
               : 1;
  }
  return 2;
}
