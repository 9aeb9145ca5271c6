#pragma once
#include <functional>
#include <string>
#include <vector>

#include "platform/gtk/web_window.hpp"

namespace zm {

// The updater and the relaunch, for the main window only; they live as long as the program.
// Updates are offered where they are configured and the program file is the user's to replace;
// A relaunch passes this run's arguments again; `before_relaunch` lets running work finish before
// this process is replaced. Call once.
ProgramControl make_program_control(const std::vector<std::string>& command_line, std::function<void()> before_relaunch);

}  // namespace zm
