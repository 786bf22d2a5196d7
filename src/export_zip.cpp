/*
 * Answers an export request by rejecting it with a fixed text, without exporting anything.
 */
#include "src/export_zip.hpp"

namespace app_lib::export_zip {

void create_distribution_zip_streamed(platform::App&, const platform::Invoke& invoke) {
  invoke.reject("Failed to export the distribution: the exporter is not available in this build");
}

}  // namespace app_lib::export_zip
