#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/errors.hpp"
#include "platform/json.hpp"

namespace platform {

struct DialogFilter {
  std::string name;
  std::vector<std::string> extensions;
};

// A native file dialog: pick files or folders to open, or one path to save to.
struct DialogRequest {
  bool save = false;
  bool directory = false;
  bool multiple = false;
  std::string title;
  std::string default_path;
  std::vector<DialogFilter> filters;
};

// The picked absolute paths; empty when the user cancelled. Called on the main thread.
using DialogDone = std::function<void(std::vector<std::string>)>;

// What the front end that runs the application (the window, or the test host) offers the core.
class Shell {
 public:
  virtual ~Shell() = default;
  // Runs `task` on the main thread, the one that runs the event loop.
  virtual void post_main(std::function<void()> task) = 0;
  // Delivers an event to the page of the window.
  virtual void emit(std::string_view event, const Json& payload) = 0;
  // Shows a file dialog (main thread) and reports the pick through `done`.
  virtual void show_dialog(const DialogRequest&, DialogDone) {
    throw CommandError("file dialogs are not available here");
  }
  // Hands a checked http(s) URL to the system's default handler.
  virtual void open_external(const std::string&) { throw CommandError("opening URLs is not available here"); }
  // Destroys the window without asking the page (main thread).
  virtual void destroy_window() { throw CommandError("there is no window to destroy"); }
};

}  // namespace platform
