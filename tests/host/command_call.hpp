#pragma once
// Calls a command of a table the way the dispatcher would, on the test's thread, and answers its reply
// (waiting for a command that answers later).
#include <future>
#include <nlohmann/json.hpp>
#include <string_view>

#include "core/command_table.hpp"

namespace zm::testing {

inline Reply call_command(const CommandTable& table, std::string_view name, const nlohmann::json& args) {
  auto prepared = table.prepare(name, args);
  if (!prepared) return Reply::error(prepared.error());
  const auto& call = prepared.value();
  if (call.command->runs != Runs::answers_later) return run_command(call);
  std::promise<Reply> answered;
  start_command(call, [&](Reply r) { answered.set_value(std::move(r)); });
  return answered.get_future().get();
}

}  // namespace zm::testing
