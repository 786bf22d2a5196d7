#pragma once
#include <functional>

#include "platform/app.hpp"

typedef struct _WebKitWebView WebKitWebView;

namespace platform::gtk {

// Where tests may look at the running window; release builds pass none.
struct RunHooks {
  std::function<void(App&, WebKitWebView*)> page_loaded;
  // Answers a file dialog in place of the user when it returns true (`done` then runs later on the main loop).
  std::function<bool(const DialogRequest&, DialogDone&)> answer_dialog;
};

// Opens the window of `context` on the embedded start page and runs the event loop until the user quits.
// Returns the exit status; throws when the window cannot be created.
int run(Builder builder, AppContext context, RunHooks hooks = {});

// The origin of the embedded pages.
inline constexpr const char* app_origin = "velmora://localhost";

}  // namespace platform::gtk
