#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "platform/json.hpp"

namespace platform {
class App;
}

namespace platform::plugins {

// The events the page listens to, by listener id. The window asks it whether a close request has a taker.
class EventListeners {
 public:
  static constexpr const char* state_type_name = "platform::plugins::EventListeners";

  std::uint64_t add(std::string event, std::string window);
  bool remove(std::string_view event, std::uint64_t id);
  bool has(std::string_view event, std::string_view window) const;
  // A page that goes away takes its listeners with it.
  void remove_window(std::string_view window);

  // Keeps an event raised before any page could listen (at start-up); the first listener for it gets it.
  void hold(std::string event, Json payload);
  std::vector<Json> take_held(std::string_view event);

 private:
  struct Listener {
    std::string event;
    std::string window;
  };
  mutable std::mutex mutex_;
  std::map<std::uint64_t, Listener> listeners_;
  std::multimap<std::string, Json, std::less<>> held_;
  std::uint64_t next_id_ = 1;
};

// The application's listeners, created on first use.
std::shared_ptr<EventListeners> event_listeners(App& app);

// Event names: letters, digits and "-", "/", ":", "_".
bool is_valid_event_name(std::string_view name);

}  // namespace platform::plugins
