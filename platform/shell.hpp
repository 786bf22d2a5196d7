#pragma once
#include <functional>
#include <string_view>

#include "platform/json.hpp"

namespace platform {

// What the front end that runs the application (the window, or the test host) offers the core.
class Shell {
 public:
  virtual ~Shell() = default;
  // Runs `task` on the main thread, the one that runs the event loop.
  virtual void post_main(std::function<void()> task) = 0;
  // Delivers an event to the page of the window.
  virtual void emit(std::string_view event, const Json& payload) = 0;
};

}  // namespace platform
