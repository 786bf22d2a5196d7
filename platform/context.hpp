#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform {

struct WindowConfig {
  std::string label;
  std::string title;
  std::string start_page;
  int width = 0;
  int height = 0;
  bool drag_drop_enabled = false;
};

struct CspDirective {
  std::string name;
  std::vector<std::string> sources;
};

struct Grant {
  std::string plugin;
  std::string command;
  std::string window;
};

struct UpdaterConfig {
  std::vector<std::string> endpoints;
  std::string pubkey;
  bool dangerous_insecure_transport = false;
  std::string windows_install_mode;
};

struct EmbeddedAsset {
  std::string_view path;
  std::string_view mime;
  const std::uint8_t* data;  // brotli-compressed bytes
  std::size_t size;
};

struct AccountConfig {
  std::string base_url;
};

// The compiled-in configuration handed to the framework at start.
struct AppContext {
  std::string product_name;
  std::string version;
  std::string identifier;
  WindowConfig window;
  std::vector<CspDirective> csp;
  std::vector<std::string> asset_protocol_scope;
  UpdaterConfig updater;
  std::vector<std::string> opener_url_scope;
  AccountConfig account;
  std::vector<Grant> grants;
  std::vector<EmbeddedAsset> assets;
  // The application configuration's whole text, from which each plugin reads its section "plugins.<name>".
  std::string config_text;
};

}  // namespace platform
