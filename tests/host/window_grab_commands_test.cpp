/*
 * Drives the window-grab commands through a command table, with fake callbacks for finding a
 * window, capturing it and sending events. A grab command returns at once, and its outcome arrives
 * later as an event from a worker. The tests therefore wait for that event before they look at the
 * result or fetch the picture with a second command.
 */
#include "core/window_grab_commands.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <future>
#include <mutex>

#include "command_call.hpp"

namespace zm {
namespace {

Reply call(const CommandTable& t, std::string_view name) {
  return testing::call_command(t, name, nlohmann::json::object());
}

// Events sent from the worker, awaited by the test.
struct Heard {
  std::mutex m;
  std::condition_variable cv;
  std::vector<std::string> events;
  SendEvent sender() {
    // Captures this, so the Heard object must outlive any worker still holding the sender.
    return [this](std::string_view name, std::string payload) {
      std::lock_guard g(m);
      events.push_back(std::string(name) + " " + payload);
      cv.notify_all();
    };
  }
  std::vector<std::string> wait_for(size_t n) {
    std::unique_lock lock(m);
    // Gives up after ten seconds and returns what has arrived, so a missing event fails the
    // comparison instead of hanging the test.
    cv.wait_for(lock, std::chrono::seconds(10), [&] { return events.size() >= n; });
    return events;
  }
};

TEST(WindowGrabCommands, OneGrabAtATimeAndThePictureIsTakenOnce) {
  HostState state;
  Heard heard;
  std::promise<void> release;
  auto released = release.get_future().share();
  std::atomic<int> captures{0};
  CommandTable table;
  add_window_grab_commands(table, state,
                           {[] { return std::optional<GrabTarget>({42, "Plan — Rev B"}); },
                            [&](uint64_t window) -> Result<GrabPicture> {
                              ++captures;
                              // Holds the first capture open until release is set, so the second
                              // call is certain to land while a grab is running.
                              released.wait();
                              return GrabPicture{{'P', 'N', 'G', static_cast<uint8_t>(window)}, 1, 1};
                            },
                            heard.sender()});
  EXPECT_EQ(call(table, "take_screen_grab").body, "nothing-waiting");
  EXPECT_EQ(call(table, "grab_window_now").body, "null");
  EXPECT_EQ(call(table, "grab_window_now").body, "null") << "a second grab while one runs is dropped";
  release.set_value();
  EXPECT_EQ(heard.wait_for(1), std::vector<std::string>{"grab-ready \"Plan — Rev B\""});
  EXPECT_EQ(captures.load(), 1);
  // Read right after the event arrives, so the flag has to be cleared before the event is sent.
  EXPECT_FALSE(GRAB_BUSY.load());
  const Reply png = call(table, "take_screen_grab");
  EXPECT_EQ(png.kind, Reply::Kind::bytes);
  // The fourth byte is the window id: 42 is '*' in ASCII, which shows the chosen target reached
  // the capture callback.
  EXPECT_EQ(png.body, std::string("PNG*"));
  EXPECT_EQ(call(table, "take_screen_grab").body, "nothing-waiting");
}

TEST(WindowGrabCommands, NoWindowAndAFailedCapture) {
  HostState state;
  Heard heard;
  std::optional<GrabTarget> target;
  CommandTable table;
  add_window_grab_commands(table, state,
                           {[&] { return target; },
                            [](uint64_t) { return Result<GrabPicture>::failure("That window has closed."); },
                            heard.sender()});
  const Reply none = call(table, "grab_window_now");
  EXPECT_EQ(none.kind, Reply::Kind::error);
  EXPECT_EQ(none.body, "There is no other window open to capture.");
  // The callback holds target by reference, so this assignment changes what the next call finds.
  target = GrabTarget{7, "Notes"};
  EXPECT_EQ(call(table, "grab_window_now").body, "null");
  EXPECT_EQ(heard.wait_for(1), std::vector<std::string>{"grab-failed \"That window has closed.\""});
  EXPECT_EQ(call(table, "take_screen_grab").body, "nothing-waiting");
}

}  // namespace
}  // namespace zm
