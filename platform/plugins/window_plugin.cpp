/*
 * Lets the page decide about closing when it listens for the request, and destroys the window at
 * once when it does not. `destroy` skips that question, which is how a listening page carries out
 * the close.
 */
#include "platform/plugins/window_plugin.hpp"

#include "platform/app.hpp"
#include "platform/plugins/event_listeners.hpp"
#include "platform/plugins/plugins.hpp"

// The window's commands: closing (which the page may veto) and destroying.
namespace platform::plugins {

bool request_close(App& app) {
  const std::string& window = app.context().window.label;
  if (!event_listeners(app)->has(close_requested_event, window)) return false;
  app.shell().emit(close_requested_event, Json{{"label", window}});
  return true;
}

namespace {

class WindowPlugin : public Plugin {
 public:
  std::string_view name() const override { return "window"; }

  bool handle(App& app, std::string_view command, const Invoke& invoke) override {
    if (command == "close") {
      if (!request_close(app)) app.shell().destroy_window();
    } else if (command == "destroy") {
      app.shell().destroy_window();
    } else {
      return false;
    }
    // Also reached when the page was merely asked, so a resolved `close` does not mean the window
    // is gone.
    invoke.resolve(nullptr);
    return true;
  }
};

}  // namespace

std::unique_ptr<Plugin> make_window_plugin() { return std::make_unique<WindowPlugin>(); }

}  // namespace platform::plugins
