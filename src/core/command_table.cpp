/*
 * Checks a call against the command's declared parameters and runs it. prepare looks the command
 * up, checks the JSON arguments by type and keeps them under their declared names; run_command or
 * start_command then hands them to the handler, which reads them through Args. Bad calls come back
 * as error text from prepare, and exceptions from a handler become error replies. A PreparedCall
 * points at the command inside the table, so the table entry must outlive it.
 */
#include "core/command_table.hpp"

#include "core/path_text.hpp"

namespace zm {
namespace {

const char* json_kind(const nlohmann::json& v) {
  switch (v.type()) {
    case nlohmann::json::value_t::null: return "null";
    case nlohmann::json::value_t::boolean: return "true or false";
    case nlohmann::json::value_t::string: return "text";
    case nlohmann::json::value_t::array: return "a list";
    case nlohmann::json::value_t::object: return "an object";
    default: return "a number";
  }
}

const char* expected(ArgType t) {
  switch (t) {
    case ArgType::text: return "text";
    case ArgType::optional_text: return "text or null";
    case ArgType::text_list: return "a list of texts";
  }
  return "";
}

// An empty list passes as text_list; one item of another kind rejects the whole list.
bool fits(ArgType t, const nlohmann::json& v) {
  switch (t) {
    case ArgType::text: return v.is_string();
    case ArgType::optional_text: return v.is_string() || v.is_null();
    case ArgType::text_list:
      if (!v.is_array()) return false;
      for (const auto& item : v)
        if (!item.is_string()) return false;
      return true;
  }
  return false;
}

}  // namespace

// file_path becomes filePath and page_2 becomes page2: the underscore goes even when no lower-case
// letter follows it.
std::string snake_to_camel(std::string_view snake) {
  std::string out;
  bool upper = false;
  for (char c : snake) {
    if (c == '_') {
      upper = true;
      continue;
    }
    out.push_back(upper && c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c);
    upper = false;
  }
  return out;
}

// at throws for a name that prepare did not store, so ask just for declared, required parameters.
std::string Args::text(const std::string& name) const { return values_.at(name).get<std::string>(); }

std::optional<std::string> Args::optional_text(const std::string& name) const {
  const auto it = values_.find(name);
  if (it == values_.end() || it->second.is_null()) return std::nullopt;
  return it->second.get<std::string>();
}

std::vector<std::string> Args::text_list(const std::string& name) const {
  return values_.at(name).get<std::vector<std::string>>();
}

std::string Args::path(const std::string& name) const { return path_from_page(text(name)); }

std::optional<std::string> Args::optional_path(const std::string& name) const {
  auto value = optional_text(name);
  if (value) value = path_from_page(*value);
  return value;
}

void CommandTable::add(Command command) {
  // Copied first, because the command itself is moved from in the next call. A second command of
  // the same name replaces the first.
  auto name = command.name;
  commands_.insert_or_assign(std::move(name), std::move(command));
}

std::string reply_json(const Reply& reply) {
  if (reply.kind != Reply::Kind::file) return reply.body;
  std::string out;
  // An estimate that spares regrowth: 300 bytes and a 20-character path reserve 400 + 40 + 64 =
  // 504.
  out.reserve(reply.file->bytes.size() / 3 * 4 + reply.file->path.size() * 2 + 64);
  write_opened_file_json(*reply.file, out);
  return out;
}

std::string unknown_command_error(std::string_view name) {
  return "Unknown command " + std::string(name) + ".";
}

Result<PreparedCall> CommandTable::prepare(std::string_view name, const nlohmann::json& args) const {
  const auto it = commands_.find(name);
  if (it == commands_.end()) return Result<PreparedCall>::failure(unknown_command_error(name));
  const Command& cmd = it->second;
  if (!args.is_object() && !args.is_null())
    return Result<PreparedCall>::failure("The arguments of command " + cmd.name + " must be one object, not " + json_kind(args) + ".");
  std::unordered_map<std::string, nlohmann::json> values;
  for (const Param& p : cmd.params) {
    const std::string key = snake_to_camel(p.name);
    // contains has to come before the const [], which is undefined for a missing key. A null
    // counts as absent, so a required text sent as null is reported as missing.
    const bool present = args.is_object() && args.contains(key) && !args[key].is_null();
    if (!present) {
      // Left out of the values, which optional_text reads as nullopt.
      if (p.type == ArgType::optional_text) continue;
      return Result<PreparedCall>::failure("Command " + cmd.name + " is missing its argument " + key + ".");
    }
    const auto& v = args[key];
    if (!fits(p.type, v))
      return Result<PreparedCall>::failure("Command " + cmd.name + " needs " + expected(p.type) + " for its argument " + key +
                          ", not " + json_kind(v) + ".");
    values.emplace(p.name, v);
  }
  return PreparedCall{&cmd, Args(std::move(values))};
}

Reply run_command(const PreparedCall& call) {
  try {
    return call.command->run(call.args);
  } catch (const std::exception& e) {
    return Reply::error("Command " + call.command->name + " failed: " + e.what());
  } catch (...) {
    return Reply::error("Command " + call.command->name + " failed.");
  }
}

void start_command(const PreparedCall& call, ReplyFn reply) {
  // Shared because the callback given to start and the catch blocks both need it, and start may
  // answer after this function has returned. A start must not reply and then throw, or the catch
  // replies again.
  auto shared = std::make_shared<ReplyFn>(std::move(reply));
  try {
    call.command->start(call.args, [shared](Reply r) { (*shared)(std::move(r)); });
  } catch (const std::exception& e) {
    (*shared)(Reply::error("Command " + call.command->name + " failed: " + e.what()));
  } catch (...) {
    (*shared)(Reply::error("Command " + call.command->name + " failed."));
  }
}

}  // namespace zm
