/*
 * Registers handlers that turn the updater's results into replies, an error text on failure and
 * JSON or null on success; they hold the updater by reference, so it must outlive the table.
 */
#include "core/update_commands.hpp"

#include <nlohmann/json.hpp>

namespace zm {

void add_update_commands(CommandTable& table, Updater& updater) {
  table.add({"updater:check", {}, Runs::background, [&updater](const Args&) {
               const auto found = updater.check();
               if (!found) return Reply::error(found.error());
               // Finding no offer is still a success: available is false and both texts are empty.
               const nlohmann::json answer{
                   {"available", found.value().available}, {"version", found.value().version}, {"notes", found.value().notes}};
               return Reply::json(answer.dump());
             }});
  table.add({"updater:install", {}, Runs::background, [&updater](const Args&) {
               const auto installed = updater.install();
               return installed ? Reply::null() : Reply::error(installed.error());
             }});
}

void add_relaunch_command(CommandTable& table, Relaunch relaunch) {
  // Any return from relaunch means failure, so its text goes straight into an error reply.
  table.add({"process:relaunch", {}, Runs::main_thread,
             [relaunch = std::move(relaunch)](const Args&) { return Reply::error(relaunch()); }});
}

}  // namespace zm
