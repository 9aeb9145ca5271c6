#pragma once

#include "core/file_dialogs.hpp"

namespace zm {

// The system's file chooser (a portal where GTK uses one, else GTK's own dialog), shown without an owner
// window, title or start folder of its own. Call on the main thread.
class GtkFileDialogs : public DialogService {
 public:
  void open_file(const FileFilter& filter, DialogDone done) override;
  void save_file(const std::string& default_name, const FileFilter& filter, DialogDone done) override;
  void choose_folder(DialogDone done) override;
};

}  // namespace zm
