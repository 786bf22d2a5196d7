#include <cstdio>
#include <memory>

#include "platform/app.hpp"
#include "platform/plugins/inspector_server.hpp"
#include "platform/plugins/plugins.hpp"

// The developer inspector: in debug builds, the trace spans of the command requests on a loopback port.
// Release builds carry the plugin but open no port.
namespace platform::plugins {

namespace {

class InspectorPlugin : public Plugin {
 public:
  std::string_view name() const override { return "inspector"; }

  void setup([[maybe_unused]] App& app) override {
#ifndef NDEBUG
    server_ = std::make_unique<InspectorServer>();
    try {
      server_->start();
    } catch (const std::exception& error) {
      // A developer aid: the application runs on without it.
      std::fprintf(stderr, "[inspector] %s\n", error.what());
      server_.reset();
      return;
    }
    app.set_trace_sink([server = server_.get()](const TraceSpan& span) { server->record(span); });
#endif
  }

  void on_exit(App& app) override {
    if (!server_) return;
    app.set_trace_sink(nullptr);
    server_->stop();
  }

  bool handle(App&, std::string_view, const Invoke&) override { return false; }

 private:
  std::unique_ptr<InspectorServer> server_;
};

}  // namespace

std::unique_ptr<Plugin> make_inspector_plugin() { return std::make_unique<InspectorPlugin>(); }

}  // namespace platform::plugins
