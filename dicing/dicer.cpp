/*
 * Cuts images into square cells, drops the transparent ones and keeps the rest with a content hash
 * and a padded pixel copy. Cells are read at full unit size even at the image border, where the
 * edge pixels repeat, so every hash covers the same number of pixels. One byte buffer is passed
 * down from the entry point and refilled for each hashed cell.
 */
#include "dicing/dicer.hpp"

#include <algorithm>
#include <cstring>

namespace dicing::dicer {

using models::Pixel;
using models::Texture;

namespace {

// Needs b from 1 to 63, since a shift by 64 is undefined; the calls here use 13 to 32.
std::uint64_t rotl(std::uint64_t x, int b) { return (x << b) | (x >> (64 - b)); }

// Mixes the four state words in place. The order of the steps matters, as each one uses results of
// those before it.
void sip_round(std::uint64_t& v0, std::uint64_t& v1, std::uint64_t& v2, std::uint64_t& v3) {
  v0 += v1;
  v1 = rotl(v1, 13);
  v1 ^= v0;
  v0 = rotl(v0, 32);
  v2 += v3;
  v3 = rotl(v3, 16);
  v3 ^= v2;
  v0 += v3;
  v3 = rotl(v3, 21);
  v3 ^= v0;
  v2 += v1;
  v1 = rotl(v1, 17);
  v1 ^= v2;
  v2 = rotl(v2, 32);
}

// Starts at p[7] so that p[0] ends up in the lowest byte, whatever the byte order or alignment of
// the host.
std::uint64_t read_le64(const std::uint8_t* p) {
  std::uint64_t value = 0;
  for (int i = 7; i >= 0; --i) value = (value << 8) | p[i];
  return value;
}

void write_le64(std::uint8_t* p, std::uint64_t value) {
  for (int i = 0; i < 8; ++i) p[i] = std::uint8_t(value >> (8 * i));
}

// Reads the source pixel nearest to (x, y): outside the image the edge repeats.
const Pixel& clamped(const Texture& texture, std::int64_t x, std::int64_t y) {
  // Signed 64-bit coordinates let padding reach below zero. The image must not be empty, or the
  // upper bound would be -1; an empty one has no cells, so it never gets here.
  auto cx = std::uint32_t(std::clamp<std::int64_t>(x, 0, std::int64_t(texture.width) - 1));
  auto cy = std::uint32_t(std::clamp<std::int64_t>(y, 0, std::int64_t(texture.height) - 1));
  return texture.at(cx, cy);
}

// The hashed byte stream of a cell: u^2 as a little-endian u64, then per pixel 4 (u64) and its bytes.
std::uint64_t cell_hash(const Texture& texture, std::uint32_t x0, std::uint32_t y0, std::uint32_t unit,
                        std::vector<std::uint8_t>& stream) {
  const std::uint64_t count = std::uint64_t(unit) * unit;
  // A unit size of 64 gives 4096 pixels and 8 + 12 x 4096 = 49160 bytes. The size must be exact,
  // because the whole buffer is hashed.
  stream.resize(8 + 12 * count);
  std::uint8_t* out = stream.data();
  write_le64(out, count);
  out += 8;
  for (std::int64_t y = y0; y < std::int64_t(y0) + unit; ++y) {
    for (std::int64_t x = x0; x < std::int64_t(x0) + unit; ++x) {
      const Pixel& pixel = clamped(texture, x, y);
      write_le64(out, 4);
      out[8] = pixel.r;
      out[9] = pixel.g;
      out[10] = pixel.b;
      out[11] = pixel.a;
      out += 12;
    }
  }
  return siphash13(stream.data(), stream.size());
}

// Stops at the first pixel whose alpha isn't zero. Repeated edge pixels can't change the answer,
// as they are copies of pixels inside the cell.
bool cell_is_transparent(const Texture& texture, std::uint32_t x0, std::uint32_t y0, std::uint32_t unit) {
  for (std::int64_t y = y0; y < std::int64_t(y0) + unit; ++y)
    for (std::int64_t x = x0; x < std::int64_t(x0) + unit; ++x)
      if (clamped(texture, x, y).a != 0) return false;
  return true;
}

std::vector<Pixel> padded_copy(const Texture& texture, std::uint32_t x0, std::uint32_t y0,
                               const models::DicingPrefs& prefs) {
  // Padding is added on both sides: unit size 64 and padding 2 give 68 x 68 pixels. Inside the
  // image the border comes from the neighbouring cells; beyond it the edge repeats.
  const std::int64_t size = std::int64_t(prefs.unit_size) + 2 * std::int64_t(prefs.padding);
  std::vector<Pixel> pixels;
  pixels.reserve(std::size_t(size) * size);
  const std::int64_t left = std::int64_t(x0) - prefs.padding;
  const std::int64_t top = std::int64_t(y0) - prefs.padding;
  for (std::int64_t y = top; y < top + size; ++y)
    for (std::int64_t x = left; x < left + size; ++x) pixels.push_back(clamped(texture, x, y));
  return pixels;
}

// Rounds up without computing a + b - 1, which could overflow; 130 over 64 gives 3.
std::uint32_t div_ceil(std::uint32_t a, std::uint32_t b) { return a / b + (a % b != 0); }

models::DicedTexture dice_sprite(const models::SourceSprite& sprite, const models::DicingPrefs& prefs,
                                 std::vector<std::uint8_t>& stream) {
  const Texture& texture = sprite.texture;
  const std::uint32_t unit = prefs.unit_size;
  models::DicedTexture diced{sprite.id, {}, {}, texture.width, texture.height, sprite.pivot};
  const std::uint32_t columns = div_ceil(texture.width, unit);
  const std::uint32_t rows = div_ceil(texture.height, unit);
  // Goes down each column before moving right, which fixes the order of the units and so of the
  // quads in the mesh.
  for (std::uint32_t column = 0; column < columns; ++column) {
    for (std::uint32_t row = 0; row < rows; ++row) {
      // Cells start inside the image, so their corners fit 32 bits.
      const auto x0 = std::uint32_t(std::uint64_t(column) * unit);
      const auto y0 = std::uint32_t(std::uint64_t(row) * unit);
      if (cell_is_transparent(texture, x0, y0, unit)) continue;
      models::DicedUnit diced_unit;
      // Only the rectangle is clipped to the image: at width 130 and unit size 64 the third cell
      // starts at 128 and is 2 wide, while its hash and pixels still cover the full cell.
      diced_unit.rect = {x0, y0, std::min(unit, texture.width - x0), std::min(unit, texture.height - y0)};
      diced_unit.hash = cell_hash(texture, x0, y0, unit, stream);
      diced_unit.padded_pixels = padded_copy(texture, x0, y0, prefs);
      // The set holds each content once for counting, while the list keeps repeats, since each
      // needs its own quad.
      diced.unit_hashes.insert(diced_unit.hash);
      diced.units.push_back(std::move(diced_unit));
    }
  }
  return diced;
}

}  // namespace

// Runs one round per 8-byte word and three at the end, working on whole words first and then on
// the remaining bytes.
std::uint64_t siphash13(const std::uint8_t* data, std::size_t size) {
  std::uint64_t v0 = 0x736f6d6570736575ULL;
  std::uint64_t v1 = 0x646f72616e646f6dULL;
  std::uint64_t v2 = 0x6c7967656e657261ULL;
  std::uint64_t v3 = 0x7465646279746573ULL;
  const std::size_t whole = size - size % 8;
  for (std::size_t i = 0; i < whole; i += 8) {
    const std::uint64_t m = read_le64(data + i);
    v3 ^= m;
    sip_round(v0, v1, v2, v3);
    v0 ^= m;
  }
  // The last word carries the size modulo 256 in its top byte and up to seven leftover bytes
  // below: for 20 bytes, 16 go through the loop, four are placed here and the top byte is 20.
  std::uint64_t last = std::uint64_t(size & 0xff) << 56;
  for (std::size_t i = 0; i < size % 8; ++i) last |= std::uint64_t(data[whole + i]) << (8 * i);
  v3 ^= last;
  sip_round(v0, v1, v2, v3);
  v0 ^= last;
  v2 ^= 0xff;
  for (int i = 0; i < 3; ++i) sip_round(v0, v1, v2, v3);
  return v0 ^ v1 ^ v2 ^ v3;
}

std::vector<models::DicedTexture> dice(const std::vector<models::SourceSprite>& sprites,
                                       const models::DicingPrefs& prefs) {
  // Checked before any cutting, because the cell counts are found by dividing by the unit size.
  if (prefs.unit_size == 0) throw models::Error("Unit size can't be zero.");
  if (prefs.padding > prefs.unit_size) throw models::Error("Padding can't be above unit size.");
  std::vector<models::DicedTexture> result;
  std::vector<std::uint8_t> stream;
  for (const models::SourceSprite& sprite : sprites) {
    models::DicedTexture diced = dice_sprite(sprite, prefs, stream);
    if (!diced.units.empty()) result.push_back(std::move(diced));
  }
  return result;
}

}  // namespace dicing::dicer
