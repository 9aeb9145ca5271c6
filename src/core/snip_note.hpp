// snip_note: the page's own lines in the diagnostic log.
#pragma once
#include <string>
#include <string_view>

#include "core/command_table.hpp"
#include "core/snip_key_commands.hpp"

namespace zm {

// "  js  | " and the page's text on one line: line breaks are written as \r and \n, so that a page
// cannot add heading or error lines of the host's own.
std::string page_note_line(std::string_view text);

void add_snip_note_command(CommandTable& table, LogLine log);

}  // namespace zm
