#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "src/export/bundle_chunks.hpp"

namespace app_lib::export_zip {

// An image may join a dicing group only up to this many pixels; a group is diced only up to its sum.
constexpr std::uint64_t MAX_DICING_IMAGE_PIXELS = 1'500'000;
constexpr std::uint64_t MAX_DICING_GROUP_PIXELS = 12'000'000;

// One project file handed to the export.
struct ZipAssetInput {
  std::string id;
  std::string path;
  std::optional<std::string> mime;
};

// The export's result; the bundle fills all but the archive's own sizes and the asset count.
struct ZipExportStats {
  std::uint64_t raw_asset_bytes = 0;
  std::uint64_t asset_count = 0;
  std::uint64_t package_bin_bytes = 0;
  std::uint64_t zip_bytes = 0;
  std::uint64_t unique_chunk_count = 0;
  std::uint64_t chunk_reference_count = 0;
  std::uint64_t stored_chunk_bytes = 0;
  std::uint64_t deduped_bytes = 0;
  std::uint64_t diced_asset_count = 0;
  std::uint64_t atlas_count = 0;
  std::uint64_t image_optimized_bytes_saved = 0;
};

struct BundleBuild {
  std::string manifest;
  ChunkStore store;
  ZipExportStats stats;
};

// Reads, types and hashes every asset, dices same-sized image groups where that saves bytes and writes the
// manifest. Failures throw platform::CommandError with the text the export reports.
BundleBuild build_bundle_manifest(const std::vector<ZipAssetInput>& assets, const std::string& instructions);

}  // namespace app_lib::export_zip
