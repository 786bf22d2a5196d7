/*
 * Splits plugin command names and looks up whether a window was granted a command.
 */
#include "platform/acl.hpp"

namespace platform {

std::optional<PluginCommandName> parse_plugin_command(std::string_view name) {
  constexpr std::string_view prefix = "plugin:";
  if (!name.starts_with(prefix)) return std::nullopt;
  name.remove_prefix(prefix.size());
  size_t bar = name.find('|');
  // Both parts must be non-empty, so "plugin:|x" and "plugin:x|" are refused.
  if (bar == std::string_view::npos || bar == 0 || bar + 1 == name.size()) return std::nullopt;
  return PluginCommandName{std::string(name.substr(0, bar)), std::string(name.substr(bar + 1))};
}

// All three must match exactly; with no grants, everything is refused.
bool Acl::allows(std::string_view window, std::string_view plugin, std::string_view command) const {
  for (const Grant& grant : grants_)
    if (grant.window == window && grant.plugin == plugin && grant.command == command) return true;
  return false;
}

}  // namespace platform
