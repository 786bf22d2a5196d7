/*
 * Serializes the bundle manifest to compact JSON and packs the header that goes before it in
 * package.bin. Helper functions append their parts to one shared writer, which places commas from
 * a single flag, so calls must follow the output: a key and then one value, an element call before
 * each array item, a close for each open. The full manifest and the smaller group preview share
 * the helpers for assets and atlases. Floats are laid out by hand from their shortest digits that
 * read back to the same value.
 */
#include "src/export/package_manifest.hpp"

#include <charconv>
#include <cmath>
#include <cstdlib>

#include "platform/json.hpp"

namespace app_lib::export_zip {

namespace {

// Builds compact JSON text; callers give keys and values in the order they must appear.
class Writer {
 public:
  // Moves the text out, so this has to be the last call on a writer.
  std::string take() { return std::move(out_); }

  void text(const std::string& value) { out_ += platform::Json(value).dump(); }
  void number(std::uint64_t value) { out_ += std::to_string(value); }
  void number(float value) { out_ += format_f32(value); }
  void boolean(bool value) { out_ += value ? "true" : "false"; }

  void open(char bracket) {
    out_ += bracket;
    first_ = true;
  }
  void close(char bracket) {
    out_ += bracket;
    first_ = false;
  }
  void key(const std::string& name) {
    // The value that follows must not call element() itself, or a comma would land right after the
    // colon.
    element();
    text(name);
    out_ += ':';
  }
  // Separates array elements and object members.
  void element() {
    if (!first_) out_ += ',';
    first_ = false;
  }

 private:
  std::string out_;
  // One flag serves all nesting levels: open sets it for the new level, and close clears it
  // because the closed value is itself an element of the level around it. In [[],1] the inner
  // close clears it, so the 1 gets its comma.
  bool first_ = true;
};

void write_texts(Writer& w, const std::vector<std::string>& values) {
  w.open('[');
  for (const std::string& value : values) {
    w.element();
    w.text(value);
  }
  w.close(']');
}

void write_point(Writer& w, float x, float y, const char* x_name, const char* y_name) {
  w.open('{');
  w.key(x_name);
  w.number(x);
  w.key(y_name);
  w.number(y);
  w.close('}');
}

// Serves the atlases and the instructions alike, so a member added here appears in both.
void write_entry(Writer& w, const BundleChunkedEntryMeta& entry) {
  w.open('{');
  w.key("mime");
  w.text(entry.mime);
  w.key("size");
  w.number(entry.size);
  w.key("chunks");
  write_texts(w, entry.chunks);
  w.close('}');
}

// Adds its members to the object that write_asset has opened, and so writes no braces of its own
// around them.
void write_diced(Writer& w, const BundleDicedImage& image) {
  w.key("width");
  w.number(std::uint64_t(image.width));
  w.key("height");
  w.number(std::uint64_t(image.height));
  w.key("atlasId");
  w.text(image.atlas_id);
  w.key("vertices");
  w.open('[');
  for (const BundlePoint& p : image.vertices) {
    w.element();
    write_point(w, p.x, p.y, "x", "y");
  }
  w.close(']');
  w.key("uvs");
  w.open('[');
  for (const BundleUv& uv : image.uvs) {
    w.element();
    write_point(w, uv.u, uv.v, "u", "v");
  }
  w.close(']');
  w.key("indices");
  w.open('[');
  for (std::uint32_t index : image.indices) {
    w.element();
    // The cast picks the integer overload; a plain uint32 converts equally well to uint64 and
    // float, and the call would be ambiguous.
    w.number(std::uint64_t(index));
  }
  w.close(']');
  w.key("rect");
  w.open('{');
  w.key("x");
  w.number(image.rect.x);
  w.key("y");
  w.number(image.rect.y);
  w.key("width");
  w.number(image.rect.width);
  w.key("height");
  w.number(image.rect.height);
  w.close('}');
  w.key("pivot");
  write_point(w, image.pivot.x, image.pivot.y, "x", "y");
}

void write_asset(Writer& w, const BundleAssetMeta& asset) {
  w.open('{');
  w.key("encoding");
  // Whether `diced` is set decides both this label and the members that follow: image geometry
  // with an atlas id, or a chunk list.
  w.text(asset.diced ? "diced-image" : "raw");
  w.key("mime");
  w.text(asset.mime);
  w.key("size");
  w.number(asset.size);
  if (asset.diced) {
    write_diced(w, *asset.diced);
  } else {
    w.key("chunks");
    write_texts(w, asset.chunks);
  }
  w.close('}');
}

// An object of a key-ordered map: its keys in order, each value written by `write_value`.
template <class Map, class WriteValue>
void write_map(Writer& w, const Map& map, WriteValue write_value) {
  w.open('{');
  for (const auto& [id, value] : map) {
    w.key(id);
    write_value(w, value);
  }
  w.close('}');
}

void write_chunk(Writer& w, const BundleChunkMeta& chunk) {
  w.open('{');
  w.key("start");
  w.number(chunk.start);
  w.key("length");
  w.number(chunk.length);
  w.key("sha256");
  w.text(chunk.sha256);
  w.close('}');
}

void write_assets(Writer& w, const AssetMap& assets) { write_map(w, assets, write_asset); }

void write_atlases(Writer& w, const AtlasMap& atlases) { write_map(w, atlases, write_entry); }

void write_image_optimization(Writer& w, const BundleImageOptimization& settings) {
  w.open('{');
  w.key("algorithm");
  w.text(settings.algorithm);
  w.key("eligibleMimeTypes");
  write_texts(w, settings.eligible_mime_types);
  w.key("grouping");
  w.text(settings.grouping);
  w.key("unitSize");
  w.number(std::uint64_t(settings.unit_size));
  w.key("padding");
  w.number(std::uint64_t(settings.padding));
  w.key("trimTransparent");
  w.boolean(settings.trim_transparent);
  w.key("atlasSizeLimit");
  w.number(std::uint64_t(settings.atlas_size_limit));
  w.key("ppu");
  w.number(settings.ppu);
  w.key("pivot");
  write_point(w, settings.pivot_x, settings.pivot_y, "x", "y");
  w.close('}');
}

}  // namespace

std::string package_bin_header(std::uint32_t manifest_length) {
  std::string header(PACKAGE_BIN_HEADER_SIZE, '\0');
  header[0] = char(PACKAGE_BIN_VERSION);
  // The length follows the version byte, most significant byte first: 70000 is 0x00011170 and
  // gives 00 01 11 70.
  for (int i = 0; i < 4; ++i) header[1 + i] = char(manifest_length >> (24 - 8 * i));
  return header;
}

std::string format_f32(float value) {
  // JSON has no notation for NaN or infinity.
  if (!std::isfinite(value)) return "null";
  if (value == 0.0f) return std::signbit(value) ? "-0.0" : "0.0";
  // Shortest round-trip digits d.ddd and their decimal exponent, laid out like common JSON writers do.
  char buffer[32];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
  std::string_view scientific(buffer, std::size_t(result.ptr - buffer));
  std::string sign;
  if (scientific.front() == '-') {
    sign = "-";
    scientific.remove_prefix(1);
  }
  const std::size_t e = scientific.find('e');
  std::string digits(scientific.substr(0, e));
  // Drops the dot, so that 12.5, printed as 1.25e+01, leaves the digits 125; a single digit comes
  // without a dot.
  if (digits.size() > 1) digits.erase(1, 1);
  const int exponent = std::atoi(std::string(scientific.substr(e + 1)).c_str());
  const int length = int(digits.size());
  const int point = exponent + 1;  // digits before the decimal point
  // Whole numbers are padded with zeros and keep a ".0": 1500 has digits 15 and point 4, which
  // gives "1500.0". The limit of 13 writes 1e12 out in full and turns 1e13 into an exponent form.
  if (point >= length && point <= 13)
    return sign + digits + std::string(std::size_t(point - length), '0') + ".0";
  // Here the point falls inside the digits, since the case above took point >= length: digits 125
  // with point 2 give "12.5".
  if (point > 0 && point <= 13)
    return sign + digits.substr(0, std::size_t(point)) + "." + digits.substr(std::size_t(point));
  // A point of zero or less counts the zeros after "0.": 0.025 has digits 25 and point -1, giving
  // "0.025". The smallest power of ten written this way is 0.000001.
  if (point > -6 && point <= 0) return sign + "0." + std::string(std::size_t(-point), '0') + digits;
  const std::string mantissa = length == 1 ? digits : digits.substr(0, 1) + "." + digits.substr(1);
  // point - 1 is the original exponent, now without plus sign or leading zero: 1e-07 becomes
  // "1e-7".
  return sign + mantissa + "e" + std::to_string(point - 1);
}

// Members go out in the order of these calls and map entries in key order, so equal manifests give
// the same bytes.
std::string write_manifest(const BundleManifest& manifest) {
  Writer w;
  w.open('{');
  w.key("chunking");
  w.open('{');
  w.key("algorithm");
  w.text(manifest.chunking.algorithm);
  w.key("mode");
  w.text(manifest.chunking.mode);
  w.close('}');
  w.key("imageOptimization");
  write_image_optimization(w, manifest.image_optimization);
  w.key("chunks");
  write_map(w, manifest.chunks, write_chunk);
  w.key("assets");
  write_assets(w, manifest.assets);
  w.key("atlases");
  write_atlases(w, manifest.atlases);
  w.key("instructions");
  write_entry(w, manifest.instructions);
  w.close('}');
  return w.take();
}

// Uses the manifest's own helpers, so a change to how an asset or atlas is written shows up in
// both texts.
std::string write_group_preview(const AssetMap& assets, const AtlasMap& atlases) {
  Writer w;
  w.open('{');
  w.key("assets");
  write_assets(w, assets);
  w.key("atlases");
  write_atlases(w, atlases);
  w.close('}');
  return w.take();
}

}  // namespace app_lib::export_zip
