#pragma once
#include <webkit2/webkit2.h>

#include "platform/app.hpp"

namespace platform::gtk {

// Serves the embedded web interface under the application's own origin.
void register_app_pages(WebKitWebContext* web_context, App& app);
// Carries command requests of the page to the command pipeline and answers them.
void register_ipc(WebKitWebContext* web_context, App& app);
// Answers an application-registered scheme (such as "project-file") through its handler.
void register_app_scheme(WebKitWebContext* web_context, App& app, const std::string& scheme);
// Answers a framework scheme (such as "asset") through `handler`.
void register_handler_scheme(WebKitWebContext* web_context, App& app, const std::string& scheme,
                             SchemeHandler handler);

}  // namespace platform::gtk
