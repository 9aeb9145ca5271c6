#include "core/dispatcher.hpp"

#include <memory>

namespace zm {

Dispatcher::Dispatcher(const CommandTable& table, PostToMain post_to_main)
    : table_(table), post_to_main_(std::move(post_to_main)) {}

void Dispatcher::dispatch(std::string_view name, const nlohmann::json& args, ReplyFn reply) {
  auto prepared = table_.prepare(name, args);
  if (!prepared) {
    reply(Reply::error(prepared.error()));
    return;
  }
  auto call = std::make_shared<PreparedCall>(std::move(prepared.value()));
  if (call->command->runs == Runs::main_thread) {
    reply(run_command(*call));
    return;
  }
  auto job = [this, call, reply = std::move(reply)]() mutable {
    auto answer = std::make_shared<Reply>(run_command(*call));
    post_to_main_([reply = std::move(reply), answer] { reply(std::move(*answer)); });
  };
  (call->command->runs == Runs::in_order ? in_order_ : background_).post(std::move(job));
}

}  // namespace zm
