#pragma once
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace app_lib::export_zip {

constexpr std::uint8_t PACKAGE_BIN_VERSION = 4;
constexpr std::size_t PACKAGE_BIN_HEADER_SIZE = 16;

// Version byte, manifest length as big-endian u32, 11 reserved zero bytes.
std::string package_bin_header(std::uint32_t manifest_length);

struct BundleChunking {
  std::string algorithm = "none";
  std::string mode = "whole-file-only";
};

// The dicing settings the export uses, stated for readers.
struct BundleImageOptimization {
  std::string algorithm = "sprite-dicing";
  std::vector<std::string> eligible_mime_types{"image/png", "image/jpeg", "image/webp"};
  std::string grouping = "decoded-image-dimensions";
  std::uint32_t unit_size = 64;
  std::uint32_t padding = 0;
  bool trim_transparent = false;
  std::uint32_t atlas_size_limit = 2048;
  float ppu = 1.0f;
  float pivot_x = 0.0f;
  float pivot_y = 0.0f;
};

struct BundleChunkMeta {
  std::uint64_t start = 0;
  std::uint64_t length = 0;
  std::string sha256;
};

struct BundleChunkedEntryMeta {
  std::string mime;
  std::uint64_t size = 0;
  std::vector<std::string> chunks;
};

struct BundlePoint {
  float x = 0.0f;
  float y = 0.0f;
};

struct BundleUv {
  float u = 0.0f;
  float v = 0.0f;
};

struct BundleRect {
  float x = 0.0f, y = 0.0f, width = 0.0f, height = 0.0f;
};

struct BundleDicedImage {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::string atlas_id;
  std::vector<BundlePoint> vertices;
  std::vector<BundleUv> uvs;
  std::vector<std::uint32_t> indices;
  BundleRect rect;
  BundlePoint pivot;
};

// A raw asset names its chunks; a diced image names its atlas and mesh instead.
struct BundleAssetMeta {
  std::string mime;
  std::uint64_t size = 0;
  std::vector<std::string> chunks;
  std::optional<BundleDicedImage> diced;
};

using AssetMap = std::map<std::string, BundleAssetMeta>;
using AtlasMap = std::map<std::string, BundleChunkedEntryMeta>;

struct BundleManifest {
  BundleChunking chunking;
  BundleImageOptimization image_optimization;
  std::map<std::string, BundleChunkMeta> chunks;
  AssetMap assets;
  AtlasMap atlases;
  BundleChunkedEntryMeta instructions;
};

// A 32-bit float as the shortest decimal that reads back the same, always with a fraction or an exponent.
std::string format_f32(float value);

// Compact JSON, keys in their fixed order, maps by key. Throws when a text is not valid UTF-8.
std::string write_manifest(const BundleManifest& manifest);
// {"assets":...,"atlases":...} of one dicing group, written the same way.
std::string write_group_preview(const AssetMap& assets, const AtlasMap& atlases);

}  // namespace app_lib::export_zip
