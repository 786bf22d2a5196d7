/*
 * Serves the page's event commands. Each branch of `handle` first passes the event name through
 * `event_arg`, so a bad name throws before a listener is added, removed or notified. Listener ids
 * come from the shared `event_listeners(app)` registry, while events go out through `app.shell()`.
 */
#include "platform/app.hpp"
#include "platform/plugins/event_listeners.hpp"
#include "platform/plugins/plugins.hpp"

// Events between the page and the native side: the page registers the events it listens to and may emit its
// own.
namespace platform::plugins {

namespace {

std::string event_arg(const Invoke& invoke) {
  auto event = required_arg<std::string>(invoke, "event");
  if (!is_valid_event_name(event))
    throw CommandError("Event name must include only alphanumeric characters, `-`, `/`, `:` and `_`.");
  return event;
}

class EventPlugin : public Plugin {
 public:
  std::string_view name() const override { return "event"; }

  bool handle(App& app, std::string_view command, const Invoke& invoke) override {
    if (command == "listen") {
      std::string event = event_arg(invoke);
      auto listeners = event_listeners(app);
      // The page gets its listener id first; only then are the payloads held for this event taken
      // out and emitted, in the order `take_held` gives them.
      invoke.resolve(listeners->add(event, invoke.window()));
      for (const Json& payload : listeners->take_held(event)) app.shell().emit(event, payload);
    } else if (command == "unlisten") {
      std::string event = event_arg(invoke);
      auto id = required_arg<std::uint64_t>(invoke, "eventId");
      event_listeners(app)->remove(event, id);
      invoke.resolve(nullptr);
    } else if (command == "emit") {
      std::string event = event_arg(invoke);
      auto payload = optional_arg<Json>(invoke, "payload");
      // An `emit` without a payload sends JSON null.
      app.shell().emit(event, payload.value_or(Json(nullptr)));
      invoke.resolve(nullptr);
    } else {
      return false;
    }
    return true;
  }
};

}  // namespace

std::unique_ptr<Plugin> make_event_plugin() { return std::make_unique<EventPlugin>(); }

}  // namespace platform::plugins
