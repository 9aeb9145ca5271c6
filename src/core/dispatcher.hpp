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
// main thread.
class Dispatcher {
 public:
  Dispatcher(const CommandTable& table, PostToMain post_to_main);

  // Called on the main thread for each call of the page.
  void dispatch(std::string_view name, const nlohmann::json& args, ReplyFn reply);

 private:
  const CommandTable& table_;
  PostToMain post_to_main_;
  WorkQueue in_order_{1};
  WorkQueue background_{4};
};

}  // namespace zm
