#pragma once
#include <webkit2/webkit2.h>

#include "platform/app.hpp"

namespace platform::gtk {

// Links that a page opens in a new window, or that are clicked with Ctrl or Shift held, go to the system's
// default handler (http and https only) instead of replacing the editor.
void handle_link_clicks(WebKitWebView* view, App& app);

}  // namespace platform::gtk
