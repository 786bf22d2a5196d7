/*
 * Checks how assets become a bundle: the manifest text, MIME normalisation, image decoding, and
 * the choice between storing an image raw or dicing it into a shared atlas. The bundle tests write
 * asset files through the fixture, pass their ids, paths and types to build, and compare the
 * parsed manifest, the statistics and the chunk store that come back. Images come from a formula,
 * so a test can compute the expected pixels again and compare them with what redraw assembles from
 * the atlas. Uncompressed PNG files give dicing something to save, while compressed noise gives it
 * nothing.
 */
#include <gtest/gtest.h>
#include <spng.h>
#include <sys/stat.h>
#include <turbojpeg.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <memory>
#include <random>

#include "asset_dir_fixture.hpp"
#include "platform/errors.hpp"
#include "platform/json.hpp"
#include "src/export/bundle_builder.hpp"
#include "src/export/bundle_images.hpp"
#include "src/export/bundle_mime.hpp"
#include "src/export/package_manifest.hpp"

namespace {

namespace fs = std::filesystem;
using namespace app_lib::export_zip;
using dicing::models::Pixel;
using dicing::models::Texture;
using platform::Json;

// The texts pin both the digits and the switch to exponent form. The digits are the fewest that
// read back as the same float, so 1e12f prints as a 1 with zeros although the float holds
// 999999995904. 0.00001 and 1e12 are still written out, while 1e-7 and 1e13 take an exponent and
// gain no added fraction. NaN and infinity become null because JSON has no literal for them.
TEST(PackageManifest, FloatsAreShortestWithAFraction) {
  const struct {
    float value;
    const char* text;
  } cases[] = {
      {64.0f, "64.0"},
      {0.5f, "0.5"},
      {-0.0f, "-0.0"},
      {0.0f, "0.0"},
      {1.0f / 3.0f, "0.33333334"},
      {-2.25f, "-2.25"},
      {0.00001f, "0.00001"},
      {1e-7f, "1e-7"},
      {1.5e20f, "1.5e20"},
      {1e12f, "1000000000000.0"},
      {1e13f, "1e13"},
      {123456.5f, "123456.5"},
      {std::numeric_limits<float>::quiet_NaN(), "null"},
      {std::numeric_limits<float>::infinity(), "null"},
  };
  for (const auto& c : cases) EXPECT_EQ(format_f32(c.value), c.text);
}

// The header is 16 bytes: the version byte, four length bytes with the highest first, and eleven
// zeros. The four length bytes all differ, so any swap in their order changes the result.
TEST(PackageManifest, HeaderHoldsVersionAndBigEndianLength) {
  const std::string header = package_bin_header(0x01020304);
  EXPECT_EQ(header, std::string("\x04\x01\x02\x03\x04", 5) + std::string(11, '\0'));
}

// The keys go in as ab, a, B and must come out as B, a, ab, since an upper-case B (0x42) sorts
// before a lower-case a (0x61) when bytes are compared.
TEST(PackageManifest, WritesKeysInOrderAndMapsByByteOrder) {
  BundleManifest manifest;
  const std::string id(64, 'a');
  manifest.chunks[id] = {0, 3, id};
  manifest.assets["ab"] = {"text/plain", 3, {id}, std::nullopt};
  manifest.assets["a"] = {"text/plain", 3, {id}, std::nullopt};
  // A diced asset names an atlas instead of listing chunks of its own, so its chunk list is left
  // empty here and its entry in the text has no chunks key.
  BundleDicedImage diced;
  diced.width = 2;
  diced.height = 1;
  diced.atlas_id = "diced-atlas-0-0";
  diced.vertices = {{0.0f, 0.0f}};
  diced.uvs = {{0.5f, 1.0f}};
  diced.indices = {0, 1};
  // The negative zeros must survive as -0.0 in the text; a writer that went through integers would
  // lose the sign.
  diced.rect = {-0.0f, -0.0f, 2.0f, 1.0f};
  manifest.assets["B"] = {"image/png", 9, {}, diced};
  manifest.atlases["diced-atlas-0-0"] = {"image/png", 3, {id}};
  manifest.instructions = {"application/json", 2, {id}};
  const std::string c = "[\"" + id + "\"]";
  // The whole text is compared, not a parsed form, because parsing would hide a change in key
  // order, spacing or number format.
  EXPECT_EQ(
      write_manifest(manifest),
      "{\"chunking\":{\"algorithm\":\"none\",\"mode\":\"whole-file-only\"},"
      "\"imageOptimization\":{\"algorithm\":\"sprite-dicing\",\"eligibleMimeTypes\":[\"image/png\","
      "\"image/jpeg\",\"image/"
      "webp\"],\"grouping\":\"decoded-image-dimensions\",\"unitSize\":64,\"padding\":0,"
      "\"trimTransparent\":false,\"atlasSizeLimit\":2048,\"ppu\":1.0,\"pivot\":{\"x\":0.0,\"y\":0.0}},"
      "\"chunks\":{\"" +
          id + "\":{\"start\":0,\"length\":3,\"sha256\":\"" + id +
          "\"}},"
          "\"assets\":{\"B\":{\"encoding\":\"diced-image\",\"mime\":\"image/png\",\"size\":9,\"width\":2,"
          "\"height\":1,\"atlasId\":\"diced-atlas-0-0\",\"vertices\":[{\"x\":0.0,\"y\":0.0}],"
          "\"uvs\":[{\"u\":0.5,\"v\":1.0}],\"indices\":[0,1],"
          "\"rect\":{\"x\":-0.0,\"y\":-0.0,\"width\":2.0,\"height\":1.0},\"pivot\":{\"x\":0.0,\"y\":0.0}},"
          "\"a\":{\"encoding\":\"raw\",\"mime\":\"text/plain\",\"size\":3,\"chunks\":" +
          c +
          "},"
          "\"ab\":{\"encoding\":\"raw\",\"mime\":\"text/plain\",\"size\":3,\"chunks\":" +
          c +
          "}},"
          "\"atlases\":{\"diced-atlas-0-0\":{\"mime\":\"image/png\",\"size\":3,\"chunks\":" +
          c +
          "}},"
          "\"instructions\":{\"mime\":\"application/json\",\"size\":2,\"chunks\":" +
          c + "}}");
}

TEST(BundleMime, NormalisesAliasesAndSniffsFonts) {
  // Four bytes that match no font signature, so a result taken from this content can come from the
  // declared type alone.
  const std::string none = "\x01\x02\x03\x04";
  const struct {
    std::optional<std::string> mime;
    // The leading bytes of the content. They decide the result when the type is absent, generic,
    // or a font type such as font/x-custom; Image/PNG with a wOFF head stays image/png. A
    // signature cut short, such as the three bytes wOF, does not count.
    std::string head;
    std::string expected;
  } cases[] = {
      {std::nullopt, none, "application/octet-stream"},
      {"  \t", none, "application/octet-stream"},
      {" \xe2\x80\x83"
       "FONT/SFNT\xc2\xa0 ",
       "OTTO", "font/ttf"},  // Unicode blanks around, no sniffing
      {std::nullopt, "wOF2....", "font/woff2"},
      {"font/x-custom", "OTTO", "font/otf"},
      {"application/x-font-whatever", "ttcf", "font/ttc"},
      {"application/octet-stream", std::string("\x00\x01\x00\x00", 4), "font/ttf"},
      {"application/octet-stream", std::string("\x00\x01\x00\x02", 4), "font/eot"},
      {"application/octet-stream", "true", "font/ttf"},
      {std::nullopt, "wOF", "application/octet-stream"},
      {"font/x-custom", none, "font/x-custom"},
      {"Image/PNG", "wOFF", "image/png"},
      {"application/vnd.ms-fontobject", "wOFF", "font/eot"},
      {"text/Plain", "", "text/plain"},
  };
  // An absent type is passed as a null pointer, which is a different input from a blank string,
  // though both end as application/octet-stream when the content tells nothing.
  for (const auto& c : cases)
    EXPECT_EQ(normalize_mime(c.mime ? &*c.mime : nullptr, c.head), c.expected) << c.expected;
}

// Temporary asset files for one test.
class Assets : public AssetDirTest {
 protected:
  Assets() : AssetDirTest("vlm-bundle-") {}
};

// Fills the pixels row by row with x running fastest, the layout that the encoders below read
// directly from memory. A loop with x outside would transpose the image.
Texture make_texture(std::uint32_t width, std::uint32_t height,
                     const std::function<Pixel(std::uint32_t, std::uint32_t)>& pixel) {
  Texture texture{width, height, {}};
  // Widening before the multiplication keeps the product from wrapping in 32 bits.
  texture.pixels.reserve(std::size_t(width) * height);
  for (std::uint32_t y = 0; y < height; ++y)
    for (std::uint32_t x = 0; x < width; ++x) texture.pixels.push_back(pixel(x, y));
  return texture;
}

// A PNG stored without compression, so its file is as large as its pixels.
std::string stored_png(const Texture& texture) {
  std::unique_ptr<spng_ctx, decltype(&spng_ctx_free)> ctx(spng_ctx_new(SPNG_CTX_ENCODER), spng_ctx_free);
  // Without this option the encoder expects a file or stream to write to, and there would be no
  // buffer to fetch below.
  spng_set_option(ctx.get(), SPNG_ENCODE_TO_BUFFER, 1);
  spng_set_option(ctx.get(), SPNG_IMG_COMPRESSION_LEVEL, 0);
  spng_ihdr ihdr{};
  ihdr.width = texture.width;
  ihdr.height = texture.height;
  ihdr.bit_depth = 8;
  ihdr.color_type = SPNG_COLOR_TYPE_TRUECOLOR_ALPHA;
  spng_set_ihdr(ctx.get(), &ihdr);
  // The length is in bytes, four for each RGBA pixel, and must match the size set in the header.
  // Finalizing also writes the end chunk, so the buffer holds a complete file.
  spng_encode_image(ctx.get(), texture.pixels.data(), texture.pixels.size() * 4, SPNG_FMT_PNG,
                    SPNG_ENCODE_FINALIZE);
  std::size_t length = 0;
  int error = 0;
  // Fetching the buffer passes its ownership to the caller, so it is copied into the string and
  // then released with free; freeing the context does not release it.
  void* buffer = spng_get_png_buffer(ctx.get(), &length, &error);
  std::string png(static_cast<const char*>(buffer), length);
  std::free(buffer);
  return png;
}

std::string jpeg_of(const Texture& texture) {
  tjhandle handle = tjInitCompress();
  unsigned char* out = nullptr;
  unsigned long size = 0;
  // A pitch of 0 means tightly packed rows, and the null output pointer lets the library allocate
  // the buffer, which is why tjFree has to release it. JPEG has no alpha, so the fourth byte of
  // each pixel is ignored.
  tjCompress2(handle, reinterpret_cast<const unsigned char*>(texture.pixels.data()), int(texture.width), 0,
              int(texture.height), TJPF_RGBA, &out, &size, TJSAMP_444, 90, 0);
  std::string jpeg(reinterpret_cast<const char*>(out), size);
  tjFree(out);
  tjDestroy(handle);
  return jpeg;
}

// A sprite over a shared, detailed background: cells repeat across images but not within one.
Texture sprite(std::uint32_t width, std::uint32_t height, std::uint32_t variant) {
  // Only the 40 x 40 corner depends on the variant, and it lies inside the first 64 x 64 cell; the
  // other cells are the same in all images of one size. Channels wrap at 256: pixel (100, 50) has
  // red 750 - 512 = 238, green 150 + 1 = 151 and blue 100 ^ 50 = 86.
  return make_texture(width, height, [variant](std::uint32_t x, std::uint32_t y) {
    if (x < 40 && y < 40) return Pixel{std::uint8_t(variant * 50), 10, 10, 255};
    return Pixel{std::uint8_t(x * 7 + y), std::uint8_t(y * 3 + x / 64), std::uint8_t(x ^ y), 255};
  });
}

// Draws a diced manifest entry: each quad copies the atlas texels that its uvs address.
Texture redraw(const Json& entry, const Texture& atlas) {
  const auto width = entry["width"].get<std::uint32_t>();
  Texture out{width, entry["height"].get<std::uint32_t>(), {}};
  // Pixels that no quad covers keep their default value, so a missing quad shows up as a
  // difference from the original.
  out.pixels.resize(std::size_t(out.width) * out.height);
  const Json& vertices = entry["vertices"];
  // Each quad takes four vertices in a row. The first is its top left corner and the third the
  // opposite one, so these two give the whole rectangle.
  for (std::size_t q = 0; q < vertices.size(); q += 4) {
    const auto x0 = vertices[q]["x"].get<std::uint32_t>(), y0 = vertices[q]["y"].get<std::uint32_t>();
    const auto x1 = vertices[q + 2]["x"].get<std::uint32_t>(), y1 = vertices[q + 2]["y"].get<std::uint32_t>();
    // The uvs are fractions of the atlas size. Rounding the product recovers the whole texel
    // position even when the float lies slightly below it; plain truncation could land one texel
    // too low.
    const auto ax = std::lround(entry["uvs"][q]["u"].get<float>() * float(atlas.width));
    const auto ay = std::lround(entry["uvs"][q]["v"].get<float>() * float(atlas.height));
    for (std::uint32_t y = y0; y < y1; ++y)
      for (std::uint32_t x = x0; x < x1; ++x)
        out.at(x, y) = atlas.at(std::uint32_t(ax) + x - x0, std::uint32_t(ay) + y - y0);
  }
  return out;
}

// Keeps the build next to its parsed manifest: structure is checked on the parsed form, exact
// spelling on the text inside the build.
struct Built {
  BundleBuild build;
  Json manifest;
};

Built build(const std::vector<ZipAssetInput>& inputs, const std::string& instructions = "{}") {
  Built built{build_bundle_manifest(inputs, instructions), {}};
  built.manifest = Json::parse(built.build.manifest);
  return built;
}

TEST_F(Assets, EmptyBuildHoldsOnlyTheInstructions) {
  const Built b = build({}, "{\"x\":1}");
  EXPECT_EQ(b.manifest["assets"], Json::object());
  EXPECT_EQ(b.manifest["atlases"], Json::object());
  ASSERT_EQ(b.manifest["chunks"].size(), 1u);
  EXPECT_EQ(b.manifest["chunks"].begin().value()["start"], 0);
  EXPECT_EQ(b.manifest["instructions"]["mime"], "application/json");
  // The instructions text {"x":1} is seven bytes long. It is stored as a chunk like any asset
  // content, which accounts for the single chunk and the single reference.
  EXPECT_EQ(b.manifest["instructions"]["size"], 7);
  EXPECT_EQ(b.build.stats.unique_chunk_count, 1u);
  EXPECT_EQ(b.build.stats.chunk_reference_count, 1u);
  EXPECT_EQ(b.build.stats.deduped_bytes, 0u);
}

TEST_F(Assets, IdenticalBytesAreStoredOnce) {
  const std::string a = file("a", "same bytes");
  const std::string c = file("c", "other");
  // Three inputs share the ten bytes of file a, one has the five bytes of file c, and the
  // instructions repeat the ten bytes. The id ab occurs twice on purpose, first with c and then
  // with a.
  const Built b = build(
      {{"B", a, "text/plain"}, {"ab", c, std::nullopt}, {"a", a, std::nullopt}, {"ab", a, {}}}, "same bytes");
  const auto& assets = b.manifest["assets"];
  std::vector<std::string> order;
  for (const auto& [id, meta] : assets.items()) order.push_back(id);
  EXPECT_EQ(order, (std::vector<std::string>{"B", "a", "ab"}));
  EXPECT_EQ(assets["a"]["chunks"], assets["B"]["chunks"]);
  EXPECT_EQ(assets["ab"]["chunks"], assets["B"]["chunks"]);  // the later input with the id wins
  EXPECT_EQ(assets["B"]["encoding"], "raw");
  EXPECT_EQ(b.manifest["instructions"]["chunks"], assets["B"]["chunks"]);
  const ZipExportStats& n = b.build.stats;
  // The statistics count inputs, not manifest entries, so the replaced ab still adds its 5 bytes:
  // 10 + 5 + 10 + 10 = 35.
  EXPECT_EQ(n.raw_asset_bytes, 10u * 3 + 5);
  EXPECT_EQ(n.chunk_reference_count, 5u);
  // The content of c stays stored although no manifest entry refers to it any more, which gives
  // two chunks and 10 + 5 = 15 stored bytes.
  EXPECT_EQ(n.unique_chunk_count, 2u);
  EXPECT_EQ(n.stored_chunk_bytes, 15u);
  // Referenced bytes, including the 10 of the instructions, less the stored bytes: 45 - 15 = 30.
  EXPECT_EQ(n.deduped_bytes, 35u + 10 - 15);
  // Chunks follow each other in id order.
  std::uint64_t offset = 0;
  // A chunk starts where the one before it ended, without gaps, and its id is the lower-case hex
  // SHA-256 of its content. Readers locate content by start and length, so a gap would shift
  // everything after it.
  for (const auto& [id, chunk] : b.manifest["chunks"].items()) {
    EXPECT_EQ(chunk["start"], offset);
    EXPECT_EQ(chunk["sha256"], id);
    EXPECT_EQ(id.size(), 64u);
    EXPECT_EQ(id.find_first_not_of("0123456789abcdef"), std::string::npos);
    offset += chunk["length"].get<std::uint64_t>();
  }
}

TEST_F(Assets, SameSizedImagesAreDicedWhenThatIsSmaller) {
  // Group 0 (32 x 32) has one member and is skipped; group 1 (200 x 150) is diced.
  const std::string lone = file("lone.png", stored_png(sprite(32, 32, 0)));
  const std::string one = file("one", stored_png(sprite(200, 150, 1)));
  const std::string two = file("two.png", stored_png(sprite(200, 150, 2)));
  const std::string clear =
      file("clear.png", stored_png(make_texture(200, 150, [](auto, auto) { return Pixel{}; })));
  // The asset one has a generic type and a file name without an extension, so it can join the
  // group only if its content is recognised as PNG.
  const Built b = build({{"lone", lone, "image/png"},
                         {"one", one, "application/octet-stream"},
                         {"two", two, "image/png"},
                         {"clear", clear, "image/png"}});
  const auto& assets = b.manifest["assets"];
  EXPECT_EQ(assets["lone"]["encoding"], "raw");
  EXPECT_EQ(assets["clear"]["encoding"], "raw");  // no unit to draw: stays a plain file
  const auto& diced = assets["one"];
  ASSERT_EQ(diced["encoding"], "diced-image");
  // Dicing leaves the declared type and the original file size in the entry, even though the file
  // itself is no longer stored.
  EXPECT_EQ(diced["mime"], "application/octet-stream");
  EXPECT_EQ(diced["size"], fs::file_size(one));
  EXPECT_EQ(diced["width"], 200);
  EXPECT_EQ(diced["atlasId"], "diced-atlas-1-0");
  // Cells are 64 pixels wide and high, so 200 x 150 needs 4 columns and 3 rows, the last of each
  // only partly filled. That makes 12 quads with 4 vertices and 6 indices each.
  EXPECT_EQ(diced["vertices"].size(), 4u * 12);
  EXPECT_EQ(diced["indices"].size(), 6u * 12);
  // Looked up in the text because parsed numbers compare -0.0 and 0.0 as equal.
  EXPECT_NE(b.build.manifest.find("\"rect\":{\"x\":-0.0,\"y\":-0.0,\"width\":200.0,\"height\":150.0}"),
            std::string::npos);
  EXPECT_EQ(assets["two"]["encoding"], "diced-image");
  ASSERT_TRUE(b.manifest["atlases"].contains("diced-atlas-1-0"));
  const ZipExportStats& n = b.build.stats;
  EXPECT_EQ(n.diced_asset_count, 2u);
  EXPECT_EQ(n.atlas_count, 1u);
  EXPECT_GT(n.image_optimized_bytes_saved, 0u);
  // lone + clear + atlas + instructions
  EXPECT_EQ(n.chunk_reference_count, 4u);
  EXPECT_EQ(n.unique_chunk_count, 4u);
  const std::string atlas_id = b.manifest["atlases"]["diced-atlas-1-0"]["chunks"][0];
  ASSERT_TRUE(b.build.store.contains(atlas_id));
  // The first byte of the PNG signature is not a letter; the name follows in bytes 1 to 3.
  EXPECT_EQ(b.build.store.at(atlas_id).bytes.substr(1, 3), "PNG");

  // Drawing each quad from the decoded atlas gives back every pixel of the decoded originals.
  const auto atlas = decode_image(ImageKind::png, b.build.store.at(atlas_id).bytes, 1u << 30);
  ASSERT_TRUE(atlas);
  for (const auto& [id, variant] : {std::pair<std::string, int>{"one", 1}, {"two", 2}}) {
    const Texture original = sprite(200, 150, std::uint32_t(variant));
    EXPECT_EQ(redraw(assets[id], *atlas).pixels, original.pixels) << id;
  }
}

TEST_F(Assets, DicingThatDoesNotPayStaysRaw) {
  // Noise compresses badly either way: the atlas and the meshes are not smaller than the files.
  std::mt19937 random(7);
  auto noise = [&](auto, auto) { return Pixel{std::uint8_t(random()), std::uint8_t(random()), 3, 255}; };
  // Each image is a single 64 x 64 cell that no other image shares, so an atlas would have to hold
  // all the noise again and add the mesh on top.
  const std::string png = file("a.png", encode_png(make_texture(64, 64, noise)));
  const std::string other = file("b.png", encode_png(make_texture(64, 64, noise)));
  const Built b = build({{"a", png, "image/png"}, {"b", other, "image/png"}});
  EXPECT_EQ(b.manifest["assets"]["a"]["encoding"], "raw");
  EXPECT_EQ(b.manifest["atlases"], Json::object());
  EXPECT_EQ(b.build.stats.atlas_count, 0u);
  EXPECT_EQ(b.build.stats.chunk_reference_count, 3u);
}

// The limit itself is still allowed: 1000 x 1500 is 1,500,000 pixels and is diced, while one more
// column makes 1,501,500 and stays raw.
TEST_F(Assets, ImagesAboveThePixelLimitStayRaw) {
  const struct {
    std::uint32_t width;
    bool diced;
  } cases[] = {{1000, true}, {1001, false}};
  for (const auto& c : cases) {
    const std::string a = file("a", stored_png(sprite(c.width, 1500, 1)));
    const std::string z = file("z", stored_png(sprite(c.width, 1500, 2)));
    const Built b = build({{"a", a, "image/png"}, {"z", z, "image/png"}});
    EXPECT_EQ(b.manifest["assets"]["a"]["encoding"], c.diced ? "diced-image" : "raw") << c.width;
  }
}

TEST_F(Assets, GroupsAboveThePixelSumStayRawButKeepTheirNumber) {
  // Ten 2000 x 600 images make 12,000,000 pixels and are diced; eleven are not. The 2100 x 8 pair after
  // them is group 1 either way.
  const std::string small_a = file("small-a", stored_png(sprite(2100, 8, 1)));
  const std::string small_b = file("small-b", stored_png(sprite(2100, 8, 2)));
  // The small pair comes first in the inputs but still gets number 1, so groups are not numbered
  // by input order.
  std::vector<ZipAssetInput> inputs{{"small-a", small_a, "image/png"}, {"small-b", small_b, "image/png"}};
  // At 1,200,000 pixels each, these images pass the limit for a single image, so only the sum over
  // the group can rule them out.
  const std::string large = stored_png(sprite(2000, 600, 1));
  for (int i = 0; i < 10; ++i)
    inputs.push_back({"large-" + std::to_string(i), file("large-" + std::to_string(i), large), "image/png"});
  const Built ten = build(inputs);
  EXPECT_EQ(ten.manifest["assets"]["large-0"]["atlasId"], "diced-atlas-0-0");
  EXPECT_TRUE(ten.manifest["atlases"].contains("diced-atlas-1-0"));

  // The eleventh image brings the sum to 13,200,000 and takes the whole group out, not just the
  // image that crossed the limit.
  inputs.push_back({"large-10", file("large-10", large), "image/png"});
  const Built eleven = build(inputs);
  EXPECT_EQ(eleven.manifest["assets"]["large-0"]["encoding"], "raw");
  EXPECT_EQ(eleven.manifest["assets"]["large-10"]["encoding"], "raw");
  std::vector<std::string> atlas_ids;
  for (const auto& [id, atlas] : eleven.manifest["atlases"].items()) atlas_ids.push_back(id);
  // The small pair keeps number 1 although group 0 no longer yields an atlas; numbers are not
  // closed up after a skipped group.
  EXPECT_EQ(atlas_ids, (std::vector<std::string>{"diced-atlas-1-0"}));
}

TEST_F(Assets, UndecodableImagesStayRawWithoutError) {
  const std::string png = stored_png(sprite(64, 64, 1));
  std::string huge_header = png.substr(0, 33);  // signature and IHDR of a 100000 x 100000 image
  // Width is in bytes 16 to 19 and height in bytes 20 to 23, highest byte first: 0x000186a0 is
  // 100000. A decoder that allocated by this header before checking it would ask for ten thousand
  // million pixels.
  huge_header[16] = 0, huge_header[17] = 1, huge_header[18] = char(0x86), huge_header[19] = char(0xa0);
  huge_header[20] = 0, huge_header[21] = 1, huge_header[22] = char(0x86), huge_header[23] = char(0xa0);
  std::string huge_jpeg = jpeg_of(sprite(64, 64, 1));
  // After the two marker bytes come two length bytes and one precision byte, so height starts at
  // offset 5 and width at offset 7. 0xea60 is 60000.
  const std::size_t sof = huge_jpeg.find("\xff\xc0");
  huge_jpeg[sof + 5] = char(0xea), huge_jpeg[sof + 6] = char(0x60);  // height 60000
  huge_jpeg[sof + 7] = char(0xea), huge_jpeg[sof + 8] = char(0x60);  // width 60000
  const std::string jpeg = jpeg_of(sprite(64, 64, 2));
  const std::vector<ZipAssetInput> inputs{
      {"truncated", file("t", png.substr(0, png.size() / 2)), "image/png"},
      {"huge-png", file("h", huge_header), "image/png"},
      {"huge-jpeg", file("hj", huge_jpeg), "image/jpeg"},
      {"jpeg-as-png", file("j", jpeg), "image/png"},
      {"jpeg-truncated", file("jt", jpeg.substr(0, jpeg.size() - 40)), "image/jpeg"},
      {"garbage-webp", file("w", "RIFF\x10\0\0\0WEBPVP8 garbage"), std::nullopt},
      {"good", file("g", png), "image/png"},
  };
  const Built b = build(inputs);
  // The intact file stays raw as well, since a group with one member is skipped and none of the
  // damaged 64 x 64 files may decode and join it.
  for (const auto& input : inputs) EXPECT_EQ(b.manifest["assets"][input.id]["encoding"], "raw") << input.id;
  EXPECT_EQ(b.build.stats.diced_asset_count, 0u);
}

TEST_F(Assets, ImageKindsDecodeToRgba) {
  const Texture texture = sprite(70, 30, 3);
  const std::string png = stored_png(texture);
  // The generic type says nothing here, so the kind has to come from the PNG signature.
  const auto decoded =
      decode_image(image_kind("application/octet-stream", png), png, MAX_DICING_IMAGE_PIXELS);
  ASSERT_TRUE(decoded);
  EXPECT_EQ(decoded->pixels, texture.pixels);
  const std::string jpeg = jpeg_of(texture);
  EXPECT_EQ(image_kind("", jpeg), ImageKind::jpeg);
  const auto from_jpeg = decode_image(ImageKind::jpeg, jpeg, MAX_DICING_IMAGE_PIXELS);
  ASSERT_TRUE(from_jpeg);
  // JPEG is lossy, so the size is compared and not the pixels.
  EXPECT_EQ(from_jpeg->width, 70u);
  EXPECT_FALSE(decode_image(ImageKind::png, png, 70 * 30 - 1));  // above the limit: not decoded
  // A declared image type wins over the content, whereas text/plain below gives way to a WebP
  // signature. That signature needs all twelve bytes; eleven are not enough.
  EXPECT_EQ(image_kind("image/jpg", png), ImageKind::jpeg);
  EXPECT_EQ(image_kind("text/plain", "RIFF1234WEBP"), ImageKind::webp);
  EXPECT_EQ(image_kind("text/plain", "RIFF1234WEB"), ImageKind::none);
}

// A file that cannot be read stops the build, unlike an image that cannot be decoded. The message
// names the asset id, the path and the system error, and a directory gives its own error instead
// of passing as an empty file.
TEST_F(Assets, MissingFileFailsTheBuild) {
  const std::string missing = (dir_ / "missing").string();
  EXPECT_EQ(error_of([&] {
              build_bundle_manifest({{"gone", missing, std::nullopt}}, "{}");
            }),
            "Failed to read asset gone at " + missing + ": No such file or directory (os error 2)");
  EXPECT_EQ(error_of([&] {
              build_bundle_manifest({{"dir", dir_.string(), std::nullopt}}, "{}");
            }),
            "Failed to read asset dir at " + dir_.string() + ": Is a directory (os error 21)");
}

}  // namespace
