/*
 * Shows a native GTK file dialog and returns the pick through a callback. show_file_dialog sets up
 * the chooser and returns without waiting; on_response later reads the paths, releases the dialog
 * and calls done. A heap-allocated PendingDialog carries the callback between the two.
 */
#include "platform/gtk/dialogs.hpp"

#include <filesystem>
#include <memory>
#include <string>

namespace platform::gtk {

namespace {

struct PendingDialog {
  DialogDone done;
};

GtkFileChooserAction action_of(const DialogRequest& request) {
  // Saving wins when a request asks for both save and directory.
  if (request.save) return GTK_FILE_CHOOSER_ACTION_SAVE;
  return request.directory ? GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER : GTK_FILE_CHOOSER_ACTION_OPEN;
}

void add_filters(GtkFileChooser* chooser, const DialogRequest& request) {
  for (const DialogFilter& filter : request.filters) {
    GtkFileFilter* gtk_filter = gtk_file_filter_new();
    gtk_file_filter_set_name(gtk_filter, filter.name.c_str());
    // Extensions come without a dot: "png" becomes "*.png".
    for (const std::string& ext : filter.extensions)
      gtk_file_filter_add_pattern(gtk_filter, ("*." + ext).c_str());
    gtk_file_chooser_add_filter(chooser, gtk_filter);
  }
}

// A default path may name a folder to start in or, for saving, a file name (with or without its folder).
void apply_default_path(GtkFileChooser* chooser, const DialogRequest& request) {
  if (request.default_path.empty()) return;
  std::filesystem::path path(request.default_path);
  std::error_code error;
  // With an error code, a path that cannot be examined counts as no folder instead of throwing.
  if (std::filesystem::is_directory(path, error)) {
    gtk_file_chooser_set_current_folder(chooser, path.c_str());
    return;
  }
  // Saving to "/data/a.txt" starts in "/data" with the name "a.txt"; a bare "a.txt" sets the name
  // alone.
  if (path.has_parent_path() && std::filesystem::is_directory(path.parent_path(), error))
    gtk_file_chooser_set_current_folder(chooser, path.parent_path().c_str());
  if (request.save) gtk_file_chooser_set_current_name(chooser, path.filename().c_str());
}

std::vector<std::string> picked_paths(GtkFileChooser* chooser) {
  std::vector<std::string> paths;
  GSList* files = gtk_file_chooser_get_filenames(chooser);
  for (GSList* item = files; item; item = item->next) paths.emplace_back(static_cast<char*>(item->data));
  // The caller owns both the list and its strings, which were copied above.
  g_slist_free_full(files, g_free);
  return paths;
}

void on_response(GtkNativeDialog* dialog, gint response, gpointer data) {
  // Takes back the object allocated in show_file_dialog, so it is freed here even if the callback
  // throws.
  std::unique_ptr<PendingDialog> pending(static_cast<PendingDialog*>(data));
  std::vector<std::string> paths;
  if (response == GTK_RESPONSE_ACCEPT) paths = picked_paths(GTK_FILE_CHOOSER(dialog));
  // The paths must be read before this reference goes. The callback comes last, when the dialog is
  // already released.
  g_object_unref(dialog);
  pending->done(std::move(paths));
}

}  // namespace

void show_file_dialog(GtkWindow* parent, const DialogRequest& request, DialogDone done) {
  const char* accept = request.save ? "_Save" : "_Open";
  // GTK does not own a native dialog on the parent's behalf, so this reference keeps it alive
  // until on_response drops it.
  GtkFileChooserNative* dialog = gtk_file_chooser_native_new(
      request.title.empty() ? nullptr : request.title.c_str(), parent, action_of(request), accept, "_Cancel");
  GtkFileChooser* chooser = GTK_FILE_CHOOSER(dialog);
  gtk_file_chooser_set_select_multiple(chooser, request.multiple);
  gtk_file_chooser_set_do_overwrite_confirmation(chooser, TRUE);
  // Picks are read as file names, which only local files are sure to have.
  gtk_file_chooser_set_local_only(chooser, TRUE);
  add_filters(chooser, request);
  apply_default_path(chooser, request);
  g_signal_connect(dialog, "response", G_CALLBACK(on_response), new PendingDialog{std::move(done)});
  gtk_native_dialog_set_modal(GTK_NATIVE_DIALOG(dialog), TRUE);
  gtk_native_dialog_show(GTK_NATIVE_DIALOG(dialog));
}

}  // namespace platform::gtk
