/*
 * Looks a call up in the table and runs it on the main thread, on the in-order worker or on the
 * background queue, or starts it to answer later. Workers send their replies back through
 * post_to_main_. in_order_pending_ counts the calls put on in_order_ whose replies are not yet
 * delivered, and answer_inline reads it to choose between answering now and queueing.
 */
#include "core/dispatcher.hpp"

#include <memory>

namespace zm {

Dispatcher::Dispatcher(const CommandTable& table, PostToMain post_to_main)
    : table_(table), post_to_main_(std::move(post_to_main)) {}

void Dispatcher::dispatch(std::string_view name, const nlohmann::json& args, ReplyFn reply) {
  auto prepared = table_.prepare(name, args);
  if (!prepared) {
    answer_inline(std::move(reply), [error = prepared.error()] { return Reply::error(error); });
    return;
  }
  auto call = std::make_shared<PreparedCall>(std::move(prepared.value()));
  switch (call->command->runs) {
    case Runs::main_thread:
      answer_inline(std::move(reply), [call] { return run_command(*call); });
      return;
    case Runs::in_order:
      ++in_order_pending_;
      in_order_.post([this, call, reply = std::move(reply)] {
        auto answer = std::make_shared<Reply>(run_command(*call));
        post_to_main_([this, reply, answer] {
          // Counted down at delivery, not when the worker finishes, so a later call cannot
          // overtake a reply still on its way.
          --in_order_pending_;
          reply(std::move(*answer));
        });
      });
      return;
    case Runs::answers_later:
      start_command(*call, std::move(reply));
      return;
    case Runs::background:
      background_.post([this, call, reply = std::move(reply)] {
        auto answer = std::make_shared<Reply>(run_command(*call));
        post_to_main_([reply, answer] { reply(std::move(*answer)); });
      });
      return;
  }
}

void Dispatcher::finish_running_commands(std::chrono::steady_clock::time_point give_up) {
  in_order_.wait_idle_until(give_up);
  background_.wait_idle_until(give_up);
}

void Dispatcher::answer_inline(ReplyFn reply, std::function<Reply()> run) {
  if (in_order_pending_ == 0) {
    reply(run());
    return;
  }
  ++in_order_pending_;
  // The worker only passes the closure on: the queue keeps its place, and run still executes on
  // the main thread.
  in_order_.post([this, reply = std::move(reply), run = std::move(run)] {
    post_to_main_([this, reply, run] {
      --in_order_pending_;
      reply(run());
    });
  });
}

}  // namespace zm
