#pragma once
#include <webkit2/webkit2.h>

#include "platform/app.hpp"

namespace platform::gtk {

// Carries the page's commands with JSON arguments through a script message handler with a reply, which
// costs far less per call than a request of the `ipc:` scheme (kept for commands that send raw bytes).
// Only the application's own top-level page receives the function that posts them (`__velmoraIpc`): every
// message carries a secret it alone knows, so another frame that reaches the handler is refused. The page
// keeps this channel only when the web extension has not defined the function already (see socket_bridge).
void register_message_bridge(WebKitWebView* view, App& app);

}  // namespace platform::gtk
