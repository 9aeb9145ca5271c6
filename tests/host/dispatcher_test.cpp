/*
 * Tests two things: the dispatcher, which runs commands on or off the main thread and delivers
 * their replies on it, and the store that hands out large answers by token. A fake loop queues
 * what the dispatcher posts, and the test's own thread plays the main thread by running that
 * queue. Replies can therefore be recorded without a lock, as long as run_until is called to let
 * them through. The store's tests pass in their own times and do not sleep.
 */
#include "core/dispatcher.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include "core/bulk_store.hpp"

namespace zm {
namespace {

// Stands in for the event loop: collects posted functions and runs them on the test's thread.
class FakeMainLoop {
 public:
  PostToMain poster() {
    // The returned function keeps a pointer to the loop, so the loop must outlive the dispatcher.
    // The tests declare it first, which destroys it last.
    return [this](std::function<void()> f) {
      std::lock_guard g(m_);
      posted_.push_back(std::move(f));
      cv_.notify_all();
    };
  }
  // Runs posted work until `done` holds (or a generous time has passed).
  void run_until(const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done() && std::chrono::steady_clock::now() < deadline) {
      std::function<void()> f;
      {
        std::unique_lock lock(m_);
        cv_.wait_until(lock, deadline, [&] { return !posted_.empty(); });
        // Still empty means the wait ran into the deadline; the loop condition then ends the run.
        if (posted_.empty()) continue;
        f = std::move(posted_.front());
        posted_.pop_front();
      }
      // Called with the lock released, because the function may post more work and the mutex is
      // not recursive.
      f();
    }
  }

 private:
  std::mutex m_;
  std::condition_variable cv_;
  std::deque<std::function<void()>> posted_;
};

TEST(Dispatcher, RepliesOnTheMainThreadInTheOrderAsked) {
  CommandTable table;
  table.add({"slow", {}, Runs::in_order, [](const Args&) {
               std::this_thread::sleep_for(std::chrono::milliseconds(50));
               return Reply::json("\"slow\"");
             }});
  table.add({"fast", {}, Runs::in_order, [](const Args&) { return Reply::json("\"fast\""); }});
  table.add({"here", {}, Runs::main_thread, [](const Args&) { return Reply::json("\"here\""); }});
  table.add({"task", {}, Runs::background, [](const Args&) { return Reply::json("\"task\""); }});

  FakeMainLoop loop;
  Dispatcher d(table, loop.poster());
  const auto main_id = std::this_thread::get_id();
  std::vector<std::string> order;
  auto record = [&](Reply r) {
    EXPECT_EQ(std::this_thread::get_id(), main_id);
    // A background command has no fixed place in the order, so its reply is left out of the
    // record.
    if (r.body != "\"task\"") order.push_back(r.body);
  };
  d.dispatch("here", {}, record);
  EXPECT_EQ(order, std::vector<std::string>{"\"here\""}) << "with nothing running, an inline command answers at once";
  // The 50 ms sleep keeps this one running while the rest are asked. The later main-thread command
  // and even the unknown name must wait their turn behind it.
  d.dispatch("slow", {}, record);
  d.dispatch("task", {}, record);
  d.dispatch("here", {}, record);
  d.dispatch("fast", {}, record);
  d.dispatch("nope", {}, record);
  d.dispatch("here", {}, record);
  // Seven commands are dispatched, counting the first, and the background one is not recorded,
  // which leaves six.
  loop.run_until([&] { return order.size() == 6; });
  EXPECT_EQ(order, (std::vector<std::string>{"\"here\"", "\"slow\"", "\"here\"", "\"fast\"", "Unknown command nope.",
                                             "\"here\""}));
}

TEST(Dispatcher, CommandsStillRunningAtTheEndMayFinishWithinALimit) {
  std::atomic<bool> saved{false};
  CommandTable table;
  table.add({"save", {}, Runs::background, [&](const Args&) {
               std::this_thread::sleep_for(std::chrono::milliseconds(200));
               saved = true;
               return Reply::null();
             }});
  table.add({"stuck", {}, Runs::in_order, [](const Args&) {
               std::this_thread::sleep_for(std::chrono::seconds(2));
               return Reply::null();
             }});
  FakeMainLoop loop;
  Dispatcher d(table, loop.poster());
  d.dispatch("save", {}, [](Reply) {});
  // Returns once the 200 ms save is done, well before the 10 second limit. The loop is not run
  // here, so finishing does not depend on the reply being delivered.
  d.finish_running_commands(std::chrono::steady_clock::now() + std::chrono::seconds(10));
  EXPECT_TRUE(saved) << "a save in progress is not cut off";
  d.dispatch("stuck", {}, [](Reply) {});
  const auto start = std::chrono::steady_clock::now();
  // The command sleeps for 2 seconds but the limit is 100 ms. The bound of 1 second below leaves
  // room for a slow machine and still tells the two apart.
  d.finish_running_commands(start + std::chrono::milliseconds(100));
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1)) << "a stuck command is not waited for";
}

}  // namespace
}  // namespace zm

namespace zm {
namespace {

TEST(BulkStore, EachAnswerIsFetchedOnceByItsTokenThenForgotten) {
  BulkStore store;
  const auto t0 = BulkStore::Clock::now();
  const std::string a = store.put("first", t0);
  const std::string b = store.put("second", t0);
  EXPECT_EQ(a.size(), 32u);
  EXPECT_NE(a, b);
  EXPECT_EQ(store.take(b), "second");
  EXPECT_EQ(store.take(b), std::nullopt);
  EXPECT_EQ(store.take("guess"), std::nullopt);
  EXPECT_EQ(store.take(a, t0 + std::chrono::seconds(121)), std::nullopt) << "too old to hand out";
  const std::string c = store.put("third", t0);
  const std::string d = store.put("fourth", t0 + std::chrono::minutes(1));
  store.drop_expired(t0 + std::chrono::seconds(121));
  // Asks with the time set back to t0, when the entry would still be fresh, so only its removal by
  // drop_expired can explain the empty answer.
  EXPECT_EQ(store.take(c, t0), std::nullopt) << "freed when its lifetime ran out, with no other answer arriving";
  // Put in at 60 seconds, it is 61 seconds old at 121 and survives both the clean-up and the
  // fetch.
  EXPECT_EQ(store.take(d, t0 + std::chrono::seconds(121)), "fourth");
}

}  // namespace
}  // namespace zm
