#pragma once
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/opened_file.hpp"
#include "core/result.hpp"

namespace zm {

// One answer to the page: a JSON text, an English error text, raw bytes, or a file's contents
// (whose JSON form is {name, path, data_b64}, kept raw so that the transport may carry it without
// base64).
struct Reply {
  enum class Kind { json, error, bytes, file };
  Kind kind;
  std::string body;
  std::shared_ptr<OpenedFile> file;

  static Reply json(std::string text) { return {Kind::json, std::move(text), nullptr}; }
  static Reply error(std::string text) { return {Kind::error, std::move(text), nullptr}; }
  static Reply bytes(std::string data) { return {Kind::bytes, std::move(data), nullptr}; }
  static Reply opened_file(OpenedFile f) {
    return {Kind::file, {}, std::make_shared<OpenedFile>(std::move(f))};
  }
  static Reply null() { return json("null"); }
};

// The JSON text of a json or file reply.
std::string reply_json(const Reply& reply);

enum class ArgType { text, optional_text, text_list };

// Parameters are named in snake_case; the page writes them in camelCase.
struct Param {
  std::string name;
  ArgType type;
};

std::string snake_to_camel(std::string_view snake);

// Checked arguments, by parameter name.
class Args {
 public:
  explicit Args(std::unordered_map<std::string, nlohmann::json> values) : values_(std::move(values)) {}
  std::string text(const std::string& name) const;
  std::optional<std::string> optional_text(const std::string& name) const;
  std::vector<std::string> text_list(const std::string& name) const;
  // A text argument that names a file, as the page writes names that are not UTF-8 (core/path_text).
  std::string path(const std::string& name) const;
  std::optional<std::string> optional_path(const std::string& name) const;

 private:
  std::unordered_map<std::string, nlohmann::json> values_;
};

// Where a command runs: on the main thread as the call arrives, on the one worker that answers
// file commands in the order they were asked, or as a task of its own. A command that waits for the
// user (a dialog) is started on the main thread and replies later through `start`'s reply function,
// holding no thread while it waits.
enum class Runs { main_thread, in_order, background, answers_later };

using ReplyFn = std::function<void(Reply)>;

struct Command {
  std::string name;
  std::vector<Param> params;
  Runs runs;
  std::function<Reply(const Args&)> run;
  std::function<void(const Args&, ReplyFn)> start = {};  // for Runs::answers_later
};

struct PreparedCall {
  const Command* command;
  Args args;
};

// The commands the page may call. Other areas of the host add theirs with `add`.
class CommandTable {
 public:
  void add(Command command);
  // The command with its checked arguments, or the error text for an unknown name or bad arguments.
  Result<PreparedCall> prepare(std::string_view name, const nlohmann::json& args) const;

 private:
  std::map<std::string, Command, std::less<>> commands_;
};

std::string unknown_command_error(std::string_view name);

// Runs a prepared call, turning anything it throws into an error reply.
Reply run_command(const PreparedCall& call);

// Starts a call of a command that answers later; when starting throws, the error is the reply.
void start_command(const PreparedCall& call, ReplyFn reply);

}  // namespace zm
