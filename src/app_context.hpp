#pragma once
#include "platform/context.hpp"

namespace app_lib {
// The compiled-in configuration, generated at build time from config/ and the bundled web interface.
platform::AppContext build_app_context();
}  // namespace app_lib
