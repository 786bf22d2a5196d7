#pragma once
#include <atomic>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/acl.hpp"
#include "platform/args.hpp"
#include "platform/context.hpp"
#include "platform/fs_scope.hpp"
#include "platform/invoke.hpp"
#include "platform/plugin.hpp"
#include "platform/runtime.hpp"
#include "platform/scheme.hpp"
#include "platform/shell.hpp"
#include "platform/state.hpp"
#include "platform/trace.hpp"

namespace platform {

class App;
using InvokeHandler = std::function<bool(App&, const Invoke&)>;
using SetupHook = std::function<void(App&)>;

// Collects what start-up registers before the application runs.
class Builder {
 public:
  // False when a state of that type is already managed.
  template <class T>
  bool manage(std::shared_ptr<T> state) {
    return states_.manage(std::move(state));
  }
  void register_uri_scheme(std::string name, SchemeHandler handler);
  void plugin(std::unique_ptr<Plugin> plugin);
  void invoke_handler(InvokeHandler handler);
  void setup(SetupHook hook);

  std::vector<std::string> plugin_names() const;
  bool has_scheme(const std::string& name) const { return schemes_.contains(name); }

 private:
  friend class App;
  StateRegistry states_;
  std::map<std::string, SchemeHandler> schemes_;
  std::vector<std::unique_ptr<Plugin>> plugins_;
  InvokeHandler invoke_handler_;
  SetupHook setup_hook_;
};

// The running application core: the same in the window and in the test host.
class App {
 public:
  App(Builder builder, AppContext context, std::filesystem::path config_dir);
  ~App();

  const AppContext& context() const { return context_; }
  const std::filesystem::path& config_dir() const { return config_dir_; }
  StateRegistry& states() { return states_; }
  FsScope& fs_scope() { return fs_scope_; }
  AsyncRuntime& runtime() { return *runtime_; }
  Shell& shell() { return *shell_; }
  void set_shell(Shell* shell) { shell_ = shell; }
  // Where the trace spans of command requests go (the developer inspector); none: they are not recorded.
  void set_trace_sink(TraceSink sink);
  bool tracing() const;
  // Opens a span of `kind` for command `name` in `mode`; it is recorded when the returned scope ends.
  SpanScope span(std::string_view kind, std::string_view name, std::string_view mode,
                 std::uint64_t parent = 0);

  // The managed state of type T for `invoke`, or the framework's rejection text.
  template <class T>
  std::shared_ptr<T> state(const Invoke& invoke) {
    auto state = states_.template try_get<T>();
    if (!state) throw CommandError(state_not_managed_text("state", invoke.command()));
    return state;
  }

  Plugin* plugin(std::string_view name) const;
  std::vector<std::string> scheme_names() const;

  // Runs the plugins' setup hooks in order, then the application's own.
  void setup();
  // Runs the plugins' exit hooks, then waits for the async runtime.
  void exit();
  // Tells the plugins that `window` now shows a new document.
  void page_replaced(std::string_view window);
  // The command pipeline: grants, plugins, the application's handler. Always answers `invoke`.
  void invoke(const Invoke& invoke);
  SchemeResponse handle_scheme(const std::string& scheme, const SchemeRequest& request);

 private:
  void invoke_plugin(const Invoke& invoke, const PluginCommandName& name);
  AppContext context_;
  std::filesystem::path config_dir_;
  StateRegistry states_;
  std::map<std::string, SchemeHandler> schemes_;
  std::vector<std::unique_ptr<Plugin>> plugins_;
  InvokeHandler invoke_handler_;
  SetupHook setup_hook_;
  Acl acl_;
  FsScope fs_scope_;
  std::unique_ptr<AsyncRuntime> runtime_;
  Shell* shell_ = nullptr;
  mutable std::mutex trace_mutex_;
  std::shared_ptr<const TraceSink> trace_sink_;
  std::atomic<std::uint64_t> next_span_id_{1};
  bool exited_ = false;
};

std::string command_not_found_text(std::string_view command);
std::string command_not_allowed_text(std::string_view command);

}  // namespace platform
