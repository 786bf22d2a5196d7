/*
 * Cuts one plugin's section out of the configuration text, parsing the whole text on each call and
 * rebasing the repeated-key pointers, so "/plugins/fs/scope" becomes "/scope" for the plugin "fs".
 */
#include "platform/plugin_config.hpp"

#include "platform/json_repeats.hpp"

namespace platform {

std::optional<PluginSection> plugin_section(const std::string& config_text, std::string_view plugin) {
  if (config_text.empty()) return std::nullopt;
  ParsedJson parsed = parse_noting_repeats(config_text);
  auto plugins = parsed.value.find("plugins");
  if (plugins == parsed.value.end() || !plugins->is_object()) return std::nullopt;
  auto section = plugins->find(std::string(plugin));
  if (section == plugins->end() || section->is_null()) return std::nullopt;
  return PluginSection{*section, repeats_under(parsed.repeated_keys, "/plugins/" + std::string(plugin))};
}

}  // namespace platform
