#pragma once
#include <webkit2/webkit2.h>

#include <functional>
#include <string>
#include <string_view>

#include "platform/app.hpp"

namespace platform::gtk {

// True while `view` (possibly null) shows a page of the application's own origin.
bool shows_app_page(WebKitWebView* view);

// Runs the page's command `command` with its JSON arguments (empty for none) and hands the answer's text
// (`reply_object`) to `answer` on the main thread. A view that does not show the application's page is
// answered "Forbidden" without running anything.
void dispatch_command(App& app, WebKitWebView* view, std::string command, std::string_view args_text,
                      std::function<void(const std::string&)> answer);

}  // namespace platform::gtk
