// The manual window: open_help opens it, or brings it forward when it is open, where it was left.
#pragma once
#include <webkit2/webkit2.h>

#include "core/command_table.hpp"
#include "core/dispatcher.hpp"

namespace zm {

// What a new page window needs; filled in once the web context and the dispatcher exist.
struct PageWindowMaker {
  WebKitWebContext* context = nullptr;
  Dispatcher* dispatcher = nullptr;
};

void add_help_command(CommandTable& table, const PageWindowMaker& maker);

}  // namespace zm
