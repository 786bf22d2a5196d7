/*
 * Runs the application core: it takes over what the builder collected, routes each command to a
 * plugin or to the application's handler, and passes lifecycle events to the plugins. Plugin
 * commands need a grant first, and failures on the way become rejections of the request. Trace
 * spans are opened around plugin commands when a sink is set.
 */
#include "platform/app.hpp"

namespace platform {

std::string command_not_found_text(std::string_view command) {
  return "Command " + std::string(command) + " not found";
}

std::string command_not_allowed_text(std::string_view command) {
  return "Command " + std::string(command) + " not allowed by ACL";
}

// A second handler under the same name replaces the first.
void Builder::register_uri_scheme(std::string name, SchemeHandler handler) {
  schemes_[std::move(name)] = std::move(handler);
}

void Builder::plugin(std::unique_ptr<Plugin> plugin) { plugins_.push_back(std::move(plugin)); }

void Builder::invoke_handler(InvokeHandler handler) { invoke_handler_ = std::move(handler); }

void Builder::setup(SetupHook hook) { setup_hook_ = std::move(hook); }

std::vector<std::string> Builder::plugin_names() const {
  std::vector<std::string> names;
  for (const auto& plugin : plugins_) names.emplace_back(plugin->name());
  return names;
}

// The grants are read from context_, not from the parameter, which has been moved from by then;
// this relies on context_ being declared before acl_.
App::App(Builder builder, AppContext context, std::filesystem::path config_dir)
    : context_(std::move(context)),
      config_dir_(std::move(config_dir)),
      states_(std::move(builder.states_)),
      schemes_(std::move(builder.schemes_)),
      plugins_(std::move(builder.plugins_)),
      invoke_handler_(std::move(builder.invoke_handler_)),
      setup_hook_(std::move(builder.setup_hook_)),
      acl_(context_.grants),
      runtime_(std::make_unique<AsyncRuntime>()) {}

// Covers an owner that never called exit; after an earlier call this does nothing.
App::~App() { exit(); }

void App::set_trace_sink(TraceSink sink) {
  std::lock_guard lock(trace_mutex_);
  // An empty function is stored as null, so that tracing() reports false for it.
  trace_sink_ = sink ? std::make_shared<const TraceSink>(std::move(sink)) : nullptr;
}

bool App::tracing() const {
  std::lock_guard lock(trace_mutex_);
  return trace_sink_ != nullptr;
}

SpanScope App::span(std::string_view kind, std::string_view name, std::string_view mode,
                    std::uint64_t parent) {
  std::shared_ptr<const TraceSink> sink;
  {
    std::lock_guard lock(trace_mutex_);
    // Copies the pointer under the lock and uses it outside, so a span keeps its own sink even if
    // another is set meanwhile. Ids start at 1, which leaves 0 for spans without a sink.
    sink = trace_sink_;
  }
  std::uint64_t id = sink ? next_span_id_++ : 0;
  return SpanScope(std::move(sink), id, kind, name, mode, parent);
}

Plugin* App::plugin(std::string_view name) const {
  for (const auto& plugin : plugins_)
    if (plugin->name() == name) return plugin.get();
  return nullptr;
}

std::vector<std::string> App::scheme_names() const {
  std::vector<std::string> names;
  for (const auto& [name, handler] : schemes_) names.push_back(name);
  return names;
}

void App::setup() {
  for (const auto& plugin : plugins_) plugin->setup(*this);
  if (setup_hook_) setup_hook_(*this);
}

void App::exit() {
  if (exited_) return;
  // Set before the hooks run, so a hook that calls exit returns at once instead of starting over.
  exited_ = true;
  for (const auto& plugin : plugins_) plugin->on_exit(*this);
  runtime_->join();
}

void App::page_replaced(std::string_view window) {
  for (const auto& plugin : plugins_) plugin->on_page_replaced(*this, window);
}

void App::invoke(const Invoke& invoke) {
  try {
    // A name that doesn't parse as a plugin command goes to the application's handler, where false
    // means that it doesn't know the command.
    if (auto name = parse_plugin_command(invoke.command())) {
      invoke_plugin(invoke, *name);
    } else if (!invoke_handler_ || !invoke_handler_(*this, invoke)) {
      invoke.reject(command_not_found_text(invoke.command()));
    }
  } catch (const std::exception& error) {
    invoke.reject(error.what());
  }
}

void App::invoke_plugin(const Invoke& invoke, const PluginCommandName& name) {
  // The grant is checked before the lookup, so a command without one gets the same answer whether
  // or not the plugin exists.
  if (!acl_.allows(invoke.window(), name.plugin, name.command)) {
    invoke.reject(command_not_allowed_text(invoke.command()));
    return;
  }
  Plugin* target = plugin(name.plugin);
  if (!target) {
    invoke.reject(command_not_found_text(invoke.command()));
    return;
  }
  SpanScope handling = span("handle", invoke.command(), target->mode(name.command));
  if (!target->handle(*this, name.command, invoke)) {
    // The plugin doesn't know the command, so the span opened for it is dropped.
    handling.discard();
    invoke.reject(command_not_found_text(invoke.command()));
  }
}

SchemeResponse App::handle_scheme(const std::string& scheme, const SchemeRequest& request) {
  auto it = schemes_.find(scheme);
  // An unknown scheme is answered with a 404 response, not an exception.
  if (it == schemes_.end()) return SchemeResponse{404, {}, "unknown scheme", {}};
  return it->second(*this, request);
}

}  // namespace platform
