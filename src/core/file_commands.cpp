/*
 * Registers the commands that read, list, check and save files. Their handlers take checked
 * arguments from Args, call the file helpers and wrap the result in a Reply. The reading commands
 * share the in-order worker, while save_to_path runs in the background.
 */
#include "core/file_commands.hpp"

#include "core/atomic_save.hpp"
#include "core/base64.hpp"
#include "core/diagnostic_log.hpp"
#include "core/dir_listing.hpp"
#include "core/opened_file.hpp"
#include "core/path_text.hpp"

namespace zm {
namespace {

Reply read_file(const Args& args) {
  auto loaded = load_file(args.path("path"));
  if (!loaded) return Reply::error(loaded.error());
  return Reply::opened_file(std::move(loaded.value()));
}

// No startup file and one that fails to load both give null, so the page sees no error.
Reply take_startup_file(HostState& state) {
  const auto path = state.startup_file.take();
  if (!path) return Reply::null();
  auto loaded = load_file(*path);
  return loaded ? Reply::opened_file(std::move(loaded.value())) : Reply::null();
}

Reply list_dir(const Args& args, const PlaceSources& places) {
  std::string out;
  // Without a path the places are listed instead, in the same JSON form as a folder.
  const auto path = args.optional_path("path");
  if (!path) {
    write_dir_listing_json(list_places(places), out);
    return Reply::json(std::move(out));
  }
  auto listed = list_folder(*path);
  if (!listed) return Reply::error(listed.error());
  write_dir_listing_json(listed.value(), out);
  return Reply::json(std::move(out));
}

Reply save_to_path(const Args& args) {
  const std::string path = args.path("path");
  // Decoding comes before replace_file, so damaged base64 leaves an existing file untouched.
  const auto bytes = base64_decode(args.text("data_b64"));
  if (!bytes) return Reply::error("The file content was damaged before saving.");
  if (auto saved = replace_file(path, *bytes); !saved) return Reply::error("Could not save to " + path + ": " + saved.error());
  return Reply::json(json_path(path));
}

}  // namespace

// The table keeps a reference to state, which must therefore outlive it; places is moved into the
// list_dir closure.
void add_file_commands(CommandTable& table, HostState& state, PlaceSources places) {
  const Param path{"path", ArgType::text};
  table.add({"read_file", {path}, Runs::in_order, read_file});
  table.add({"path_exists", {path}, Runs::in_order,
             [](const Args& a) { return Reply::json(path_exists(a.path("path")) ? "true" : "false"); }});
  table.add({"list_dir", {{"path", ArgType::optional_text}}, Runs::in_order,
             [places = std::move(places)](const Args& a) { return list_dir(a, places); }});
  table.add({"take_startup_file", {}, Runs::in_order, [&state](const Args&) { return take_startup_file(state); }});
  table.add({"snip_log_path", {}, Runs::in_order,
             [](const Args&) {
               const auto log = snip_log_path();
               return log ? Reply::json(json_path(log.value().string())) : Reply::error(log.error());
             }});
  // In the background a slow write holds up no read or listing, but its reply may arrive out of
  // order with theirs.
  table.add({"save_to_path", {path, {"data_b64", ArgType::text}}, Runs::background, save_to_path});
}

}  // namespace zm
