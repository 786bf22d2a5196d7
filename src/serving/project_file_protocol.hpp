#pragma once
#include <string>

#include "platform/scheme.hpp"

namespace app_lib::project_file_protocol {

// Answers one request of the "project-file" scheme with a whole-file response.
platform::SchemeResponse handle(platform::App& app, const platform::SchemeRequest& request);

// A text/plain answer with the scheme's fixed headers.
platform::SchemeResponse build_error_response(int status, const std::string& message);

}  // namespace app_lib::project_file_protocol
