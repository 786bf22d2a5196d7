#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/json.hpp"

namespace platform {

// A plugin's section "plugins.<name>" of the application configuration, with the keys its text gives more
// than once (JSON pointers inside the section), for readers that refuse them.
struct PluginSection {
  Json value;
  std::vector<std::string> repeated_keys;
};

// The section of `plugin` in `config_text`; nothing when the text is empty, or the section is absent or null.
// A text that is not JSON throws Json::parse_error.
std::optional<PluginSection> plugin_section(const std::string& config_text, std::string_view plugin);

}  // namespace platform
