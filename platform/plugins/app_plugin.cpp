/*
 * Answers the page's questions about the application with strings taken from the App's context, or
 * from a constant for the framework's version. Each known command is resolved before handle
 * returns.
 */
#include "platform/app.hpp"
#include "platform/plugins/plugins.hpp"

// The application's own facts for the page.
namespace platform::plugins {

namespace {

// The version of this application framework.
constexpr const char* framework_version = "1.0.0";

class AppPlugin : public Plugin {
 public:
  std::string_view name() const override { return "app"; }

  bool handle(App& app, std::string_view command, const Invoke& invoke) override {
    const AppContext& context = app.context();
    if (command == "version") {
      invoke.resolve(context.version);
    } else if (command == "name") {
      invoke.resolve(context.product_name);
    } else if (command == "identifier") {
      invoke.resolve(context.identifier);
    } else if (command == "framework_version") {
      invoke.resolve(framework_version);
    } else {
      // Nothing was resolved or rejected on this path, so the request is still open for the caller
      // to answer.
      return false;
    }
    return true;
  }
};

}  // namespace

std::unique_ptr<Plugin> make_app_plugin() { return std::make_unique<AppPlugin>(); }

}  // namespace platform::plugins
