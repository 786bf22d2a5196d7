#pragma once
#include <gtk/gtk.h>

#include "platform/shell.hpp"

namespace platform::gtk {

// Shows `request` as a GtkFileChooserNative over `parent` and reports the pick (empty when cancelled).
void show_file_dialog(GtkWindow* parent, const DialogRequest& request, DialogDone done);

}  // namespace platform::gtk
