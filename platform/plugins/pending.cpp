/*
 * Supplies plugin factories that all build the same placeholder class, differing only in the name
 * passed to it. Each plugin can thus be created and listed by name while its `handle` turns down
 * every command.
 */
#include <string>

#include "platform/plugins/plugins.hpp"

// Plugins whose commands are not written yet: they answer every command with "not found".
namespace platform::plugins {

namespace {
class PendingPlugin : public Plugin {
 public:
  explicit PendingPlugin(std::string name) : name_(std::move(name)) {}
  // The view points into `name_`, so it is valid only as long as the plugin lives.
  std::string_view name() const override { return name_; }
  // False means the command was not handled; `invoke` is left unresolved.
  bool handle(App&, std::string_view, const Invoke&) override { return false; }

 private:
  std::string name_;
};
}  // namespace

// A program can link only one definition of each factory, so a plugin implemented elsewhere must
// not also be defined here.
std::unique_ptr<Plugin> make_app_plugin() { return std::make_unique<PendingPlugin>("app"); }
std::unique_ptr<Plugin> make_event_plugin() { return std::make_unique<PendingPlugin>("event"); }
std::unique_ptr<Plugin> make_path_plugin() { return std::make_unique<PendingPlugin>("path"); }
std::unique_ptr<Plugin> make_window_plugin() { return std::make_unique<PendingPlugin>("window"); }
std::unique_ptr<Plugin> make_opener_plugin() { return std::make_unique<PendingPlugin>("opener"); }
std::unique_ptr<Plugin> make_fs_plugin() { return std::make_unique<PendingPlugin>("fs"); }
std::unique_ptr<Plugin> make_dialog_plugin() { return std::make_unique<PendingPlugin>("dialog"); }
std::unique_ptr<Plugin> make_inspector_plugin() { return std::make_unique<PendingPlugin>("inspector"); }
std::unique_ptr<Plugin> make_updater_plugin() { return std::make_unique<PendingPlugin>("updater"); }
std::unique_ptr<Plugin> make_process_plugin() { return std::make_unique<PendingPlugin>("process"); }
std::unique_ptr<Plugin> make_persisted_scope_plugin() { return std::make_unique<PendingPlugin>("persisted-scope"); }

}  // namespace platform::plugins
