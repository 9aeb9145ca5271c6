#pragma once
#include <functional>

#include "platform/gtk/web_window.hpp"

namespace zm {

// The updater and the relaunch, for the main window only; they live as long as the program.
// Updates are offered where they are configured and the program file is the user's to replace;
// `before_relaunch` lets running work finish before this process is replaced. Call once.
ProgramControl make_program_control(int argc, char** argv, std::function<void()> before_relaunch);

}  // namespace zm
