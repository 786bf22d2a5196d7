#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/app.hpp"
#include "src/export/bundle_builder.hpp"

namespace app_lib::export_zip {

platform::Json to_json(const ZipExportStats& stats);

struct ExportRequest {
  std::string output_path;
  std::vector<ZipAssetInput> assets;
  std::string instructions_json;
  std::optional<std::string> index_html;
  std::optional<std::string> main_js;
  bool use_part_file = true;
};

// Reads the command's arguments by key; a malformed one throws platform::CommandError.
ExportRequest read_export_request(const platform::Invoke& invoke);

// The archive goes only where the user may write (the file-system scope) and reads only project files or
// files in the scope; otherwise throws platform::CommandError.
void check_export_paths(const platform::FsScope& scope, const ExportRequest& request);

// Builds the bundle and writes the archive; failures throw platform::CommandError with the export's text.
// Assets are read and hashed, and the archive compressed, on the process-wide WorkerPool as well as on the
// calling thread; every job of the export has finished before this returns or throws.
ZipExportStats create_distribution_zip_streamed_sync(const ExportRequest& request);

// Runs on the async runtime: reads the arguments by key, does the work on the blocking pool and answers
// `invoke` with the export statistics or the failure text.
void create_distribution_zip_streamed(platform::App& app, const platform::Invoke& invoke);

}  // namespace app_lib::export_zip
