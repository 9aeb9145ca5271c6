/*
 * Shows GTK's native file choosers without blocking and turns each response into a DialogAnswer.
 * Each request builds a chooser, and show() moves the caller's callback to the heap as the data of
 * the response handler. That handler takes both back: it runs the callback once, frees it and lets
 * the chooser go. The public methods return as soon as the dialog is up, so the answer arrives
 * later from the main loop.
 */
#include "platform/gtk/gtk_file_dialogs.hpp"

#include <gtk/gtk.h>

#include <memory>

#include "platform/gtk/boundary.hpp"

namespace zm {
namespace {

GtkFileChooserNative* make_chooser(GtkFileChooserAction action, const FileFilter& filter) {
  GtkFileChooserNative* chooser = gtk_file_chooser_native_new(nullptr, nullptr, action, nullptr, nullptr);
  GtkFileFilter* f = gtk_file_filter_new();
  gtk_file_filter_set_name(f, filter.name.c_str());
  for (const auto& extension : filter.extensions)
    gtk_file_filter_add_pattern(f, case_insensitive_pattern(extension).c_str());
  // The chooser takes over the new filter's floating reference, so the filter is not released
  // here.
  gtk_file_chooser_add_filter(GTK_FILE_CHOOSER(chooser), f);
  return chooser;
}

DialogAnswer answer_of(GtkFileChooser* chooser, gint response) {
  if (response != GTK_RESPONSE_ACCEPT) return {DialogAnswer::Outcome::cancelled, {}};
  GFile* file = gtk_file_chooser_get_file(chooser);
  if (!file) return {DialogAnswer::Outcome::failed, "the dialog named no file"};
  DialogAnswer answer{DialogAnswer::Outcome::chosen, {}};
  if (char* path = g_file_get_path(file)) {
    answer.text = path;
    g_free(path);
  } else {
    // A chosen place without a local path, such as a remote share, gives null above; its URI then
    // goes into the message.
    char* uri = g_file_get_uri(file);
    answer = {DialogAnswer::Outcome::not_local, std::string(uri ? uri : "it") + " is not a file on this computer"};
    g_free(uri);
  }
  g_object_unref(file);
  return answer;
}

void on_response(GtkNativeDialog* dialog, gint response, gpointer data) {
  // Owned from here on, so the callback is freed even when it throws.
  std::unique_ptr<DialogDone> done(static_cast<DialogDone*>(data));
  at_boundary("file dialog answer", [&] {
    const DialogAnswer answer = answer_of(GTK_FILE_CHOOSER(dialog), response);
    (*done)(answer);
  });
  // Drops the creation reference, which kept the chooser alive while it was shown.
  g_object_unref(dialog);
}

void show(GtkFileChooserNative* chooser, DialogDone done) {
  g_signal_connect(chooser, "response", G_CALLBACK(on_response), new DialogDone(std::move(done)));
  gtk_native_dialog_show(GTK_NATIVE_DIALOG(chooser));
}

}  // namespace

void GtkFileDialogs::open_file(const FileFilter& filter, DialogDone done) {
  show(make_chooser(GTK_FILE_CHOOSER_ACTION_OPEN, filter), std::move(done));
}

void GtkFileDialogs::save_file(const std::string& default_name, const FileFilter& filter, DialogDone done) {
  GtkFileChooserNative* chooser = make_chooser(GTK_FILE_CHOOSER_ACTION_SAVE, filter);
  // The chooser itself asks before an existing file is accepted. The default name only fills the
  // name field, so the user may still change it.
  gtk_file_chooser_set_do_overwrite_confirmation(GTK_FILE_CHOOSER(chooser), TRUE);
  gtk_file_chooser_set_current_name(GTK_FILE_CHOOSER(chooser), default_name.c_str());
  show(chooser, std::move(done));
}

void GtkFileDialogs::choose_folder(DialogDone done) {
  show(gtk_file_chooser_native_new(nullptr, nullptr, GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER, nullptr, nullptr),
       std::move(done));
}

}  // namespace zm
