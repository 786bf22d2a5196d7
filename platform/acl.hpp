/*
 * Declares the parsed form of a plugin command and the list of grants it is checked against.
 */
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/context.hpp"

namespace platform {

struct PluginCommandName {
  std::string plugin;
  std::string command;
};

// "plugin:<name>|<command>" split in two; nullopt for any other name.
std::optional<PluginCommandName> parse_plugin_command(std::string_view name);

class Acl {
 public:
  // Takes the list by value and offers no way to change it afterwards.
  explicit Acl(std::vector<Grant> grants) : grants_(std::move(grants)) {}
  bool allows(std::string_view window, std::string_view plugin, std::string_view command) const;

 private:
  std::vector<Grant> grants_;
};

}  // namespace platform
