/*
 * Writes the page's notes to the log, with line breaks spelled out as \n and \r so that a note
 * cannot spread over several log lines.
 */
#include "core/snip_note.hpp"

namespace zm {

std::string page_note_line(std::string_view text) {
  std::string line = "  js  | ";
  for (char c : text) {
    if (c == '\n') line += "\\n";
    else if (c == '\r') line += "\\r";
    else line.push_back(c);
  }
  return line;
}

void add_snip_note_command(CommandTable& table, LogLine log) {
  table.add({"snip_note", {{"line", ArgType::text}}, Runs::main_thread, [log = std::move(log)](const Args& a) {
               log(page_note_line(a.text("line")));
               return Reply::null();
             }});
}

}  // namespace zm
