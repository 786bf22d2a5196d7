#pragma once
#include "platform/app.hpp"

namespace app_lib::export_zip {
// Runs on the async runtime: reads the arguments by key, does the work on the blocking pool and answers
// `invoke` with the export statistics or the failure text.
void create_distribution_zip_streamed(platform::App& app, const platform::Invoke& invoke);
}  // namespace app_lib::export_zip
