/*
 * Sets up the update and relaunch commands in a table and dispatcher of their own. Without a known
 * program file neither is added; updating also needs configured settings and a file that can be
 * replaced.
 */
#include "platform/gtk/program_control.hpp"

#include <memory>

#include "core/atomic_save.hpp"
#include "core/environment.hpp"
#include "core/update_commands.hpp"
#include "platform/https_fetch.hpp"
#include "platform/main_thread.hpp"
#include "platform/relaunch.hpp"

namespace zm {

ProgramControl make_program_control(const std::vector<std::string>& command_line,
                                    std::function<void()> before_relaunch) {
  // Static because the returned control points to the dispatcher, which uses these after the
  // return. A second call would add to the same table.
  static CommandTable commands;
  static std::unique_ptr<Updater> updater;
  ProgramControl control;
  // Read now: once an update has replaced the file, this process no longer knows its name.
  const auto program = running_program_file();
  if (!program) return control;

  const UpdateSettings settings = update_settings(process_env());
  if (updates_configured(settings) && can_replace_program_file(*program)) {
    updater = std::make_unique<Updater>(
        settings, app_config().version,
        [ca_file = settings.ca_file](const std::string& url, const FetchLimits& limits) {
          return https_fetch(url, limits, ca_file);
        },
        [file = *program](std::string_view package) { return replace_program_file(file, package); });
    add_update_commands(commands, *updater);
    control.can_update = true;
  }

  // Drops the program's own name, as the file is passed separately; an empty command line stays
  // empty.
  std::vector<std::string> args(command_line.begin() + (command_line.empty() ? 0 : 1), command_line.end());
  add_relaunch_command(commands, [file = *program, args = std::move(args), before_relaunch = std::move(before_relaunch)] {
    // app_main passes its finish_work here, so running commands are waited for, up to 30 seconds,
    // before the new copy starts.
    before_relaunch();
    return relaunch_program(file, args);
  });
  control.can_relaunch = true;
  static Dispatcher dispatcher(commands, post_to_main);
  control.dispatcher = &dispatcher;
  return control;
}

}  // namespace zm
