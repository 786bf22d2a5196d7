#pragma once
#include <memory>

#include "platform/plugin.hpp"

namespace plugins::sql {
// The SQL bridge, reached from the page as "plugin:sql|<command>".
std::unique_ptr<platform::Plugin> make_plugin();
}  // namespace plugins::sql
