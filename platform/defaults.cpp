/*
 * Creates a builder that already holds the framework's own plugins, so a caller need only add
 * others.
 */
#include "platform/defaults.hpp"

#include "platform/plugins/plugins.hpp"

namespace platform {

Builder default_builder() {
  Builder builder;
  builder.plugin(plugins::make_app_plugin());
  builder.plugin(plugins::make_event_plugin());
  builder.plugin(plugins::make_path_plugin());
  builder.plugin(plugins::make_window_plugin());
  return builder;
}

}  // namespace platform
