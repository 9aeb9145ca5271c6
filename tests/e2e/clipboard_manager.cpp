// A clipboard manager for the end-to-end tests: it owns CLIPBOARD_MANAGER and, asked to SAVE_TARGETS,
// copies the clipboard's image/png and offers it itself from then on. Prints "ready" once it owns the
// selection and "saved N" after a copy. Forms small enough for one property only.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <cstdio>
#include <vector>

// Serves one SelectionRequest at a time for as long as the display connection lasts. A
// SAVE_TARGETS request fills `saved`, and the two clipboard branches answer from it, so both are
// refused while it is empty.
int main() {
  Display* d = XOpenDisplay(nullptr);
  if (!d) return 1;
  const Window window = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 1, 1, 0, 0, 0);
  const auto atom = [&](const char* name) { return XInternAtom(d, name, False); };
  const Atom manager = atom("CLIPBOARD_MANAGER"), save_targets = atom("SAVE_TARGETS"), clipboard = atom("CLIPBOARD");
  const Atom png = atom("image/png"), targets = atom("TARGETS"), saved_property = atom("TEST_SAVED");
  XSetSelectionOwner(d, manager, window, CurrentTime);
  // XSetSelectionOwner reports no failure itself, so asking for the owner afterwards is what
  // proves the selection was obtained.
  if (XGetSelectionOwner(d, manager) != window) return 2;
  std::printf("ready\n");
  std::fflush(stdout);

  std::vector<unsigned char> saved;
  for (;;) {
    XEvent event;
    XNextEvent(d, &event);
    if (event.type != SelectionRequest) continue;
    const XSelectionRequestEvent request = event.xselectionrequest;
    XSelectionEvent reply{};
    reply.type = SelectionNotify;
    reply.display = d;
    reply.requestor = request.requestor;
    reply.selection = request.selection;
    reply.target = request.target;
    reply.time = request.time;
    // None tells the requestor it was refused. Each branch below replaces it only once its data is
    // in place, so an unknown target or a failed copy still gets an answer.
    reply.property = None;
    if (request.selection == manager && request.target == save_targets) {
      XConvertSelection(d, clipboard, png, saved_property, window, CurrentTime);
      XEvent notify;
      // Takes only the SelectionNotify out of the queue; requests that arrive meanwhile stay there
      // for the main loop.
      XIfEvent(d, &notify, [](Display*, XEvent* e, XPointer) -> Bool { return e->type == SelectionNotify; }, nullptr);
      Atom type = None;
      int format = 0;
      unsigned long count = 0, after = 0;
      unsigned char* data = nullptr;
      // The length counts 4-byte units, so 1 << 24 allows 64 MiB. True deletes the property once
      // it has been read to the end, and the type check turns away a reply in any other form.
      if (notify.xselection.property != None &&
          XGetWindowProperty(d, window, saved_property, 0, 1 << 24, True, AnyPropertyType, &type, &format, &count,
                             &after, &data) == Success && type == png) {
        saved.assign(data, data + count);
        // The clipboard is claimed only after the bytes are in `saved`, so there is something to
        // offer from the first request on.
        XSetSelectionOwner(d, clipboard, window, CurrentTime);
        reply.property = request.property;
        std::printf("saved %lu\n", count);
        std::fflush(stdout);
      }
      if (data) XFree(data);
    } else if (request.selection == clipboard && !saved.empty() && request.target == targets) {
      // Xlib takes format 32 data as an array of longs, which Atom matches; 32-bit integers would
      // be misread where long has 64 bits.
      const Atom offered[] = {targets, png};
      XChangeProperty(d, request.requestor, request.property, XA_ATOM, 32, PropModeReplace,
                      reinterpret_cast<const unsigned char*>(offered), 2);
      reply.property = request.property;
    } else if (request.selection == clipboard && !saved.empty() && request.target == png) {
      XChangeProperty(d, request.requestor, request.property, png, 8, PropModeReplace, saved.data(),
                      static_cast<int>(saved.size()));
      reply.property = request.property;
    }
    XSendEvent(d, request.requestor, False, NoEventMask, reinterpret_cast<XEvent*>(&reply));
    XFlush(d);
  }
}
