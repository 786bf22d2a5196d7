#pragma once
#include <string>
#include <string_view>

#include "platform/invoke.hpp"

namespace platform {

class App;

// A named set of commands, reached from the page as "plugin:<name>|<command>".
class Plugin {
 public:
  virtual ~Plugin() = default;
  virtual std::string_view name() const = 0;
  // Runs once when the application starts; an exception stops start-up.
  virtual void setup(App&) {}
  // Runs on the exit event, before the process ends.
  virtual void on_exit(App&) {}
  // Runs on the main thread when `window` shows a new document (a reload or a navigation): what the old page
  // left unfinished is its to end.
  virtual void on_page_replaced(App&, std::string_view /*window*/) {}
  // "sync" for a command answered on the calling thread, "async" for one answered from the async runtime.
  virtual std::string_view mode(std::string_view /*command*/) const { return "sync"; }
  // Answers `invoke` (now or later, from any thread); false for a command it does not have.
  virtual bool handle(App& app, std::string_view command, const Invoke& invoke) = 0;
};

}  // namespace platform
