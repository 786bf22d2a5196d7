#pragma once
#include "platform/app.hpp"

namespace app_lib {
// The application's own commands. False for any other name: the framework then answers "not found".
bool handle_invoke(platform::App& app, const platform::Invoke& invoke);
}  // namespace app_lib
