#pragma once
#include <filesystem>
#include <memory>
#include <string>

#include "platform/plugin.hpp"

namespace platform::plugins {

// Built into every application (the builder's defaults).
std::unique_ptr<Plugin> make_app_plugin();
std::unique_ptr<Plugin> make_event_plugin();
std::unique_ptr<Plugin> make_path_plugin();
std::unique_ptr<Plugin> make_window_plugin();

// Added by the application at start, in its own order.
std::unique_ptr<Plugin> make_opener_plugin();
std::unique_ptr<Plugin> make_fs_plugin();
std::unique_ptr<Plugin> make_dialog_plugin();
std::unique_ptr<Plugin> make_inspector_plugin();
std::unique_ptr<Plugin> make_updater_plugin();
std::unique_ptr<Plugin> make_process_plugin();
std::unique_ptr<Plugin> make_persisted_scope_plugin();
// Raised once, to the first page that listens for it, when the remembered grants could not be read.
inline constexpr const char* unreadable_scope_event = "velmora://persisted-scope-unreadable";
// The account session in the system's credential store ("credentials").
std::unique_ptr<Plugin> make_credentials_plugin();

struct UpdaterOptions {
  std::filesystem::path install_target;  // the file an update replaces
  std::string ca_file;                   // extra trusted certificates; empty: the system's
};
std::unique_ptr<Plugin> make_updater_plugin(UpdaterOptions options);

}  // namespace platform::plugins
