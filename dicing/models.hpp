#pragma once
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace dicing::models {

// A failure of the dicing engine; its text is the message alone.
class Error : public std::runtime_error {
 public:
  explicit Error(const std::string& message) : std::runtime_error(message) {}
};

struct Pixel {
  std::uint8_t r = 0, g = 0, b = 0, a = 0;
  bool operator==(const Pixel&) const = default;
};

// Pixels row by row from the top, each row from left to right.
struct Texture {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::vector<Pixel> pixels;

  const Pixel& at(std::uint32_t x, std::uint32_t y) const { return pixels[std::size_t(y) * width + x]; }
  Pixel& at(std::uint32_t x, std::uint32_t y) { return pixels[std::size_t(y) * width + x]; }
};

// A point given as a fraction of an image's width and height.
struct Pivot {
  float x = 0.0f;
  float y = 0.0f;
};

struct SourceSprite {
  std::string id;
  Texture texture;
  std::optional<Pivot> pivot;
};

struct DicingPrefs {
  std::uint32_t unit_size = 64;
  std::uint32_t padding = 0;
  float uv_inset = 0.0f;
  std::uint32_t atlas_size_limit = 2048;
  float ppu = 1.0f;
  Pivot pivot;
  bool trim_transparent = false;
  bool square_atlas = false;
  bool pot_atlas = false;
};

struct URect {
  std::uint32_t x = 0, y = 0, width = 0, height = 0;
};

struct FRect {
  float x = 0.0f, y = 0.0f, width = 0.0f, height = 0.0f;
};

struct Point {
  float x = 0.0f;
  float y = 0.0f;
};

// One cell of a source image that is not fully transparent.
struct DicedUnit {
  URect rect;
  std::vector<Pixel> padded_pixels;  // (unit size + 2 x padding)^2, row by row
  std::uint64_t hash = 0;
};

struct DicedTexture {
  std::string id;
  std::vector<DicedUnit> units;
  std::unordered_set<std::uint64_t> unit_hashes;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::optional<Pivot> pivot;
};

// A packed atlas: its pixels, the texture rectangle of each unit by content hash, and its textures.
struct Atlas {
  Texture texture;
  std::unordered_map<std::uint64_t, FRect> rects;
  std::vector<DicedTexture> textures;
};

struct DicedSprite {
  std::string id;
  std::vector<Point> vertices;
  std::vector<Point> uvs;
  std::vector<std::uint32_t> indices;
  std::size_t atlas_index = 0;
  FRect rect;
  Pivot pivot;
};

struct Artifacts {
  std::vector<Texture> atlases;
  std::vector<DicedSprite> sprites;
};

}  // namespace dicing::models
