#pragma once
#include <functional>
#include <nlohmann/json.hpp>
#include <string_view>

#include "core/command_table.hpp"
#include "core/work_queue.hpp"

namespace zm {

// Hands a function to the main thread (the platform's event loop).
using PostToMain = std::function<void(std::function<void()>)>;

// Routes each call to where its command runs and delivers exactly one reply, always on the
// main thread. Every call but the background ones answers in the order it was asked: file commands
// run one at a time on a worker, and a call that could answer at once while some of them are still
// running waits behind them.
class Dispatcher {
 public:
  Dispatcher(const CommandTable& table, PostToMain post_to_main);

  // Called on the main thread for each call of the page.
  void dispatch(std::string_view name, const nlohmann::json& args, ReplyFn reply);

  // When the program ends: lets the commands already running finish (a save in progress among them),
  // waiting until `give_up` at most, since a file system may never answer.
  void finish_running_commands(std::chrono::steady_clock::time_point give_up);

 private:
  // Runs `run` on the main thread, at once or behind the file commands still running.
  void answer_inline(ReplyFn reply, std::function<Reply()> run);

  const CommandTable& table_;
  PostToMain post_to_main_;
  unsigned in_order_pending_ = 0;  // main thread only
  WorkQueue in_order_{1};
  WorkQueue background_{4};
};

}  // namespace zm
