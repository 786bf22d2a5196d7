/*
 * Turns the optional configuration section into a PluginConfig, checking from the outside in: the
 * section, then its preload key, then each item. The first check that fails throws, so a caller
 * never gets a partly filled result.
 */
#include "plugins/sql/config.hpp"

#include <algorithm>
#include <stdexcept>

#include "platform/args.hpp"

namespace plugins::sql {

namespace {

[[noreturn]] void refuse(const std::string& reason) {
  throw std::runtime_error("failed to read the configuration section 'plugins.sql': " + reason);
}

std::string invalid_type(const platform::Json& value, const char* expected) {
  return "invalid type: " + std::string(value.type_name()) + ", expected " + expected;
}

}  // namespace

PluginConfig read_plugin_config(const std::optional<platform::PluginSection>& section) {
  PluginConfig config;
  if (!section) return config;
  const platform::Json& value = section->value;
  if (!value.is_object()) refuse(invalid_type(value, "struct PluginConfig"));
  // The key is looked for by its path from the section's root, so a repeated key of the same name
  // deeper down does not match.
  const auto& repeated = section->repeated_keys;
  if (std::find(repeated.begin(), repeated.end(), "/preload") != repeated.end())
    refuse("duplicate field `preload`");
  auto preload = value.find("preload");
  // A missing key leaves the list empty, but an explicit null is present and is refused below as
  // not being an array.
  if (preload == value.end()) return config;
  if (!preload->is_array()) refuse(invalid_type(*preload, "a sequence"));
  for (const platform::Json& item : *preload) {
    const std::string reason = platform::read_error<std::string>(item);
    if (!reason.empty()) refuse(reason);
    config.preload.push_back(item.get<std::string>());
  }
  return config;
}

}  // namespace plugins::sql
