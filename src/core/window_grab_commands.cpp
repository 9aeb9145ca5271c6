/*
 * Takes a window grab from the page's request to the delivered PNG. One handler finds the target
 * and starts a detached thread, which captures the window, fills the grab slot and sends an event;
 * the other handler then takes the picture from the slot. GRAB_BUSY turns away requests while a
 * capture runs. The thread holds the host state by reference, so the state must outlive it.
 */
#include "core/window_grab_commands.hpp"

#include <nlohmann/json.hpp>
#include <system_error>
#include <thread>

namespace zm {

std::atomic<bool> GRAB_BUSY{false};

void run_window_grab(HostState& state, const WindowGrabPlatform& platform, const GrabTarget& target) {
  Result<GrabPicture> picture = Result<GrabPicture>::failure("The window could not be copied.");
  try {
    picture = platform.capture(target.window);
  } catch (const std::exception& e) {
    picture = Result<GrabPicture>::failure(std::string("The window could not be copied: ") + e.what());
  }
  // Cleared first, so that a new grab can start as soon as the page hears the outcome.
  GRAB_BUSY.store(false);
  if (!picture.ok()) {
    platform.send("grab-failed", nlohmann::json(picture.error()).dump());
    return;
  }
  const auto& png = picture.value().png;
  // The slot is filled before the event goes out, since the page may ask for the picture as soon
  // as it hears.
  state.grab_slot.set(GrabbedWindow{std::string(png.begin(), png.end()), target.title});
  platform.send("grab-ready", nlohmann::json(target.title).dump());
}

void add_window_grab_commands(CommandTable& table, HostState& state, WindowGrabPlatform platform) {
  table.add({"grab_window_now", {}, Runs::main_thread, [&state, platform](const Args&) {
               const auto target = platform.find_target();
               if (!target) return Reply::error("There is no other window open to capture.");
               // Tests and sets the flag in one step. A request during a running capture starts
               // nothing and answers null, just like one that did start.
               if (GRAB_BUSY.exchange(true)) return Reply::null();
               try {
                 std::thread([&state, platform, target = *target] {
                   try {
                     run_window_grab(state, platform, target);
                   } catch (...) {  // nothing may escape a thread; the page hears nothing more of this grab
                     GRAB_BUSY.store(false);
                   }
                 }).detach();
               } catch (const std::system_error&) {
                 // No worker exists to clear the flag, and leaving it set would block later grabs.
                 GRAB_BUSY.store(false);
                 return Reply::error("The window grab could not be started. Try again.");
               }
               return Reply::null();
             }});
  table.add({"take_screen_grab", {}, Runs::main_thread, [&state](const Args&) {
               auto grabbed = state.grab_slot.take();
               if (!grabbed) return Reply::error("nothing-waiting");
               return Reply::bytes(std::move(grabbed->png));
             }});
}

}  // namespace zm
