#include "core/dispatcher.hpp"

#include <memory>

namespace zm {

Dispatcher::Dispatcher(const CommandTable& table, PostToMain post_to_main)
    : table_(table), post_to_main_(std::move(post_to_main)) {}

void Dispatcher::dispatch(std::string_view name, const nlohmann::json& args, ReplyFn reply) {
  auto prepared = table_.prepare(name, args);
  if (auto* error = std::get_if<Reply>(&prepared)) {
    reply(std::move(*error));
    return;
  }
  auto call = std::make_shared<PreparedCall>(std::move(std::get<PreparedCall>(prepared)));
  if (call->command->runs == Runs::main_thread) {
    reply(run_command(*call));
    return;
  }
  if (call->command->runs == Runs::answers_later) {
    start_command(*call, std::move(reply));
    return;
  }
  auto job = [this, call, reply = std::move(reply)]() mutable {
    auto answer = std::make_shared<Reply>(run_command(*call));
    post_to_main_([reply = std::move(reply), answer] { reply(std::move(*answer)); });
  };
  (call->command->runs == Runs::in_order ? in_order_ : background_).post(std::move(job));
}

}  // namespace zm
