#pragma once
#include "platform/app.hpp"

namespace platform {
// A builder with the framework's own plugins (app, event, path, window) already added.
Builder default_builder();
}  // namespace platform
