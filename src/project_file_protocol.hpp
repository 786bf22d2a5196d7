#pragma once
#include "platform/scheme.hpp"

namespace app_lib::project_file_protocol {
// Answers one request of the "project-file" scheme with a whole-file response.
platform::SchemeResponse handle(platform::App& app, const platform::SchemeRequest& request);
}  // namespace app_lib::project_file_protocol
