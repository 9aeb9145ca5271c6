/*
 * Keeps the CLIPBOARD selection on a detached thread that answers other programs' requests. A
 * caller leaves work in pending_ or hand_over_asked_ under mutex_, writes a byte to the wake pipe
 * and waits on answered_; the thread's poll loop fetches the work, talks to the X server and
 * reports back through answer_ or handed_over_. X events arrive in the same loop: a request is
 * served from current_, whole if the form fits in one piece, otherwise as a Transfer that advances
 * each time the requestor deletes the property.
 */
#include "platform/x11/clipboard.hpp"

#include <X11/Xatom.h>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <list>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>

#include "platform/x11/display.hpp"

namespace zm {

namespace {

constexpr const char* kNotTaken = "That area could not be put on the clipboard.";

using Forms = std::vector<ClipboardForm>;

// One form being sent to one requestor in pieces.
struct Transfer {
  Window requestor;
  Atom property;
  Atom type;
  std::shared_ptr<const Forms> forms;  // keeps the bytes alive even when the clipboard changes meanwhile
  // Points into forms, so it is valid only while this transfer holds that pointer.
  const std::vector<uint8_t>* bytes;
  // Offset of the next piece. Once it equals the size, the next piece comes out empty and closes
  // the transfer.
  size_t sent = 0;
};

class ClipboardOwner {
 public:
  // The first call creates the owner and its thread and records it in started_owner, so that
  // if_started can look without starting anything.
  static ClipboardOwner& instance() {
    static ClipboardOwner* owner = started_owner = new ClipboardOwner();  // lives as long as the process
    return *owner;
  }

  // The owner, when anything was ever put on the clipboard.
  static ClipboardOwner* if_started() { return started_owner; }

  // Asks a running clipboard manager to keep a copy of what we offer (the SAVE_TARGETS request) and waits
  // until it has, or at most `limit`. Without a manager, or with nothing of ours on the clipboard, at once.
  void hand_over(std::chrono::milliseconds limit) {
    std::unique_lock lock(mutex_);
    if (!started_) return;
    hand_over_asked_ = true;
    handed_over_ = false;
    // The byte only ends the thread's poll; the request itself is in the flags. The wait releases
    // the mutex, which the thread needs to read them.
    const char wake = 1;
    if (write(wake_[1], &wake, 1) != 1) return;
    answered_.wait_for(lock, limit, [&] { return handed_over_; });
  }

  // Blocks until the owner thread has claimed the selection or five seconds have passed. On a
  // timeout the forms are withdrawn, so a thread that has not fetched them yet will not claim the
  // clipboard after the caller was told it failed.
  Result<void> offer(Forms forms) {
    std::unique_lock lock(mutex_);
    if (!started_) return Result<void>::failure(kNotTaken);
    pending_ = std::make_shared<const Forms>(std::move(forms));
    // An answer left from an earlier offer would end the wait below at once with the wrong result.
    answer_.reset();
    const char wake = 1;
    if (write(wake_[1], &wake, 1) != 1) return Result<void>::failure(kNotTaken);
    if (!answered_.wait_for(lock, std::chrono::seconds(5), [&] { return answer_.has_value(); })) {
      pending_.reset();
      return Result<void>::failure(kNotTaken);
    }
    return *answer_;
  }

 private:
  ClipboardOwner() {
    // The read end must not block, because take_pending reads until the pipe is empty. If there is
    // no pipe, started_ stays false and offers fail at once.
    if (pipe2(wake_, O_CLOEXEC | O_NONBLOCK) != 0) return;
    // Set before the thread exists, so that run can clear it again when no display opens.
    started_ = true;
    std::thread([this] { run(); }).detach();
  }

  void run() {
    X11Display x;
    if (!x.ok()) {
      std::lock_guard lock(mutex_);
      started_ = false;
      return;
    }
    display_ = x.get();
    // This window is never mapped. It exists to own the selection, and its property changes supply
    // the timestamps that server_time waits for.
    window_ = XCreateSimpleWindow(display_, x.root(), 0, 0, 1, 1, 0, 0, 0);
    XSelectInput(display_, window_, PropertyChangeMask);
    clipboard_ = atom("CLIPBOARD");
    targets_ = atom("TARGETS");
    timestamp_ = atom("TIMESTAMP");
    incr_ = atom("INCR");
    stamp_property_ = atom("ZENTREL_CLIPBOARD_TIME");
    manager_ = atom("CLIPBOARD_MANAGER");
    save_targets_ = atom("SAVE_TARGETS");
    saved_property_ = atom("ZENTREL_CLIPBOARD_SAVED");
    // Pieces well below the smallest request limit that every server accepts.
    piece_ = std::min<size_t>(static_cast<size_t>(XMaxRequestSize(display_)) * 4 - 1024, 256 * 1024);

    pollfd fds[2] = {{ConnectionNumber(display_), POLLIN, 0}, {wake_[0], POLLIN, 0}};
    for (;;) {
      // Xlib may already have read events into its own queue, where poll cannot see them, so the
      // queue is emptied before each sleep. XPending also flushes requests still waiting to go
      // out.
      while (XPending(display_)) {
        XEvent event;
        XNextEvent(display_, &event);
        handle(event);
      }
      if (poll(fds, 2, -1) < 0) continue;
      if (fds[1].revents & POLLIN) take_pending();
    }
  }

  Atom atom(const char* name) { return XInternAtom(display_, name, False); }

  // A server timestamp for the ownership claim: the time of a property change on our own window.
  Time server_time() {
    // Appending nothing leaves the property as it is, yet the server still reports a change with
    // its time. XWindowEvent takes only property events of this window and leaves selection
    // requests queued for the main loop.
    XChangeProperty(display_, window_, stamp_property_, XA_STRING, 8, PropModeAppend, nullptr, 0);
    XEvent event;
    do {
      XWindowEvent(display_, window_, PropertyChangeMask, &event);
    } while (event.xproperty.atom != stamp_property_);
    return event.xproperty.time;
  }

  void take_pending() {
    char drain[64];
    // Several wake bytes may have piled up. One pass serves them all, since the work is in the
    // fields and not in the bytes.
    while (read(wake_[0], drain, sizeof drain) > 0) {
    }
    std::shared_ptr<const Forms> forms;
    bool hand_over = false;
    {
      std::lock_guard lock(mutex_);
      // The work is taken out under the lock but carried out without it, so callers are not held
      // up by round trips to the X server.
      forms = std::exchange(pending_, nullptr);
      hand_over = std::exchange(hand_over_asked_, false);
    }
    if (hand_over) start_hand_over();
    if (!forms) return;
    const Time time = server_time();
    XSetSelectionOwner(display_, clipboard_, window_, time);
    // XSetSelectionOwner does not report a refused claim, so the server is asked who the owner is
    // now.
    const bool ours = XGetSelectionOwner(display_, clipboard_) == window_;
    if (ours) {
      // Transfers under way hold the previous forms through their own pointer and finish with the
      // old bytes.
      current_ = forms;
      owned_since_ = time;
    }
    std::lock_guard lock(mutex_);
    answer_ = ours ? Result<void>() : Result<void>::failure(kNotTaken);
    answered_.notify_all();
  }

  void start_hand_over() {
    // With nothing to save or nobody to save it, the waiting caller is released at once instead of
    // sitting out its limit.
    if (!current_ || XGetSelectionOwner(display_, manager_) == None) return finish_hand_over();
    // This only asks. The manager then fetches the forms through ordinary SelectionRequest events,
    // so the loop must keep running until its SelectionNotify arrives.
    XConvertSelection(display_, manager_, save_targets_, saved_property_, window_, CurrentTime);
    XFlush(display_);
  }

  void finish_hand_over() {
    std::lock_guard lock(mutex_);
    handed_over_ = true;
    answered_.notify_all();
  }

  void handle(XEvent& event) {
    switch (event.type) {
      case SelectionNotify:  // the manager has saved what we offered, or refused
        if (event.xselection.selection == manager_) finish_hand_over();
        break;
      case SelectionRequest:
        answer_request(event.xselectionrequest);
        break;
      case SelectionClear:
        if (event.xselectionclear.selection == clipboard_) current_.reset();
        break;
      case PropertyNotify:
        // Only a deletion asks for more. Our own writes raise PropertyNotify too, with another
        // state, and must not trigger the next piece.
        if (event.xproperty.state == PropertyDelete) send_next_piece(event.xproperty.window, event.xproperty.atom);
        break;
      case DestroyNotify:
        transfers_.remove_if([&](const Transfer& t) { return t.requestor == event.xdestroywindow.window; });
        break;
      default:
        break;
    }
  }

  void answer_request(const XSelectionRequestEvent& request) {
    XSelectionEvent reply{};
    reply.type = SelectionNotify;
    reply.display = display_;
    reply.requestor = request.requestor;
    reply.selection = request.selection;
    reply.target = request.target;
    reply.time = request.time;
    // Clients from before the current conventions name no property: the target stands in for it.
    const Atom property = request.property != None ? request.property : request.target;
    reply.property = provide(request, property) ? property : None;
    XSendEvent(display_, request.requestor, False, NoEventMask, reinterpret_cast<XEvent*>(&reply));
    XFlush(display_);
  }

  // Writes the requested target to the requestor's property and returns whether it did; on false,
  // answer_request names no property, which tells the requestor it was refused.
  bool provide(const XSelectionRequestEvent& request, Atom property) {
    if (request.selection != clipboard_ || !current_) return false;
    // A request stamped before our claim was meant for the previous owner: with owned_since_ at
    // 5000, one stamped 4990 is refused. CurrentTime carries no such information and is let
    // through.
    if (request.time != CurrentTime && request.time < owned_since_) return false;
    if (request.target == targets_) {
      std::vector<Atom> atoms = {targets_, timestamp_};
      for (const auto& form : *current_) atoms.push_back(atom(form.mime_type.c_str()));
      XChangeProperty(display_, request.requestor, property, XA_ATOM, 32, PropModeReplace,
                      reinterpret_cast<const unsigned char*>(atoms.data()), static_cast<int>(atoms.size()));
      return true;
    }
    if (request.target == timestamp_) {
      // Xlib expects 32-bit property items as longs, whatever the size of a long.
      const long time = static_cast<long>(owned_since_);
      XChangeProperty(display_, request.requestor, property, XA_INTEGER, 32, PropModeReplace,
                      reinterpret_cast<const unsigned char*>(&time), 1);
      return true;
    }
    for (const auto& form : *current_) {
      if (atom(form.mime_type.c_str()) != request.target) continue;
      if (form.bytes.size() <= piece_) {
        XChangeProperty(display_, request.requestor, property, request.target, 8, PropModeReplace,
                        form.bytes.data(), static_cast<int>(form.bytes.size()));
      } else {
        start_transfer(request, property, &form.bytes);
      }
      return true;
    }
    return false;
  }

  // The requestor learns the size from an INCR property, deletes it, and each deletion after that asks
  // for the next piece; an empty piece ends the transfer.
  void start_transfer(const XSelectionRequestEvent& request, Atom property, const std::vector<uint8_t>* bytes) {
    // Selected before the INCR property is written; otherwise the requestor could delete it before
    // we listen, and the transfer would never move. The structure events report a requestor that
    // is destroyed midway.
    XSelectInput(display_, request.requestor, PropertyChangeMask | StructureNotifyMask);
    const long size = static_cast<long>(bytes->size());
    XChangeProperty(display_, request.requestor, property, incr_, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&size), 1);
    transfers_.push_back({request.requestor, property, request.target, current_, bytes});
  }

  void send_next_piece(Window window, Atom property) {
    auto it = std::find_if(transfers_.begin(), transfers_.end(),
                           [&](const Transfer& t) { return t.requestor == window && t.property == property; });
    if (it == transfers_.end()) return;
    // With a piece_ of 261116, a form of 600000 bytes goes out as 261116, 261116, 77768 and
    // finally 0.
    const size_t length = std::min(piece_, it->bytes->size() - it->sent);
    XChangeProperty(display_, window, property, it->type, 8, PropModeReplace, it->bytes->data() + it->sent,
                    static_cast<int>(length));
    it->sent += length;
    if (length == 0) {  // the empty closing piece is written: this transfer is over
      transfers_.erase(it);
      // One window may be receiving several forms under different properties, so its events are
      // given up only after the last of them.
      const bool more = std::any_of(transfers_.begin(), transfers_.end(),
                                    [&](const Transfer& t) { return t.requestor == window; });
      if (!more) XSelectInput(display_, window, NoEventMask);
    }
    XFlush(display_);
  }

  std::mutex mutex_;
  std::condition_variable answered_;
  std::shared_ptr<const Forms> pending_;
  // Empty while an offer is waiting for its result.
  std::optional<Result<void>> answer_;
  bool started_ = false;
  bool hand_over_asked_ = false;
  bool handed_over_ = false;
  int wake_[2] = {-1, -1};
  static inline ClipboardOwner* started_owner = nullptr;

  // Used by the owner thread only.
  Display* display_ = nullptr;
  Window window_ = 0;
  Atom clipboard_ = 0, targets_ = 0, timestamp_ = 0, incr_ = 0, stamp_property_ = 0;
  Atom manager_ = 0, save_targets_ = 0, saved_property_ = 0;
  // The most bytes one property write carries. XMaxRequestSize counts units of four bytes: 65535
  // units give 262140 - 1024 = 261116, just below the cap of 262144.
  size_t piece_ = 0;
  std::shared_ptr<const Forms> current_;
  // When our claim began, in server time: the answer to TIMESTAMP and the bound for refusing older
  // requests.
  Time owned_since_ = CurrentTime;
  std::list<Transfer> transfers_;
};

}  // namespace

Result<void> offer_on_clipboard(std::vector<ClipboardForm> forms) {
  return ClipboardOwner::instance().offer(std::move(forms));
}

// Goes through if_started, so a program that never offered anything does not start the thread on
// its way out.
void hand_clipboard_to_manager() {
  if (ClipboardOwner* owner = ClipboardOwner::if_started()) owner->hand_over(std::chrono::seconds(2));
}

}  // namespace zm
