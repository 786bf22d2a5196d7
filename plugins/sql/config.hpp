#pragma once
#include <optional>
#include <string>
#include <vector>

#include "platform/plugin_config.hpp"

namespace plugins::sql {

// The bridge's configuration section "plugins.sql": the databases opened (and migrated) at start-up, by
// connection string. Other keys are ignored.
struct PluginConfig {
  std::vector<std::string> preload;
};

// Reads the section; none gives no preload. A section that cannot be read throws std::runtime_error naming
// the section and ending with the reason.
PluginConfig read_plugin_config(const std::optional<platform::PluginSection>& section);

}  // namespace plugins::sql
