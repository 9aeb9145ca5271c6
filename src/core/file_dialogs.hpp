// The native Open, Save As and folder dialogs behind the commands pick_file, save_as and pick_folder. The
// dialogs run on the main loop and answer when the user is done; no thread waits for them.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/command_table.hpp"
#include "core/dispatcher.hpp"

namespace zm {

// One file-type filter: its name as the dialog shows it and the extensions it admits, without dots.
struct FileFilter {
  std::string name;
  std::vector<std::string> extensions;
};

struct DialogAnswer {
  enum class Outcome { chosen, cancelled, failed, not_local };
  Outcome outcome;
  std::string text;  // chosen: the path as the system gives it; failed and not_local: why
};

using DialogDone = std::function<void(DialogAnswer)>;

class DialogService {
 public:
  virtual ~DialogService() = default;
  // Each call shows a dialog of its own with exactly the one filter and returns at once; `done` runs
  // once, on the main thread, when the user has chosen or cancelled.
  virtual void open_file(const FileFilter& filter, DialogDone done) = 0;
  // Asks before replacing an existing file.
  virtual void save_file(const std::string& default_name, const FileFilter& filter, DialogDone done) = 0;
  // A folder chooser without title, filter or start folder of its own.
  virtual void choose_folder(DialogDone done) = 0;
};

// A file-name pattern for the extension that ignores the case of ASCII letters: "pdf" gives
// "*.[pP][dD][fF]", so the filter offers plan.PDF beside plan.pdf.
std::string case_insensitive_pattern(std::string_view extension);

// The name for the Save dialog's name box: only the last path component of what the page suggests.
std::string dialog_default_name(std::string_view suggested);

// pick_file, save_as and pick_folder. A chosen save is decoded and written off the main thread, in the order chosen,
// and answered through `post_to_main`.
void add_file_dialog_commands(CommandTable& table, DialogService& dialogs, PostToMain post_to_main);

}  // namespace zm
