/*
 * Tests the dicing library stage by stage and then as a whole: the dicer cuts textures into hashed
 * units, the packer spreads diced textures over atlases, and the builder makes meshes whose uvs
 * address those atlases. Generated textures feed the dicer and the full dice call, while
 * fake_texture hands the packer units with chosen hashes, so placement can be predicted. Expected
 * numbers rest on the default settings unless a test changes them: units of 64 pixels, no padding
 * and room for 1024 units in an atlas. The last test closes the loop by redrawing images from
 * their atlases.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "dicing/builder.hpp"
#include "dicing/dicer.hpp"
#include "dicing/dicing.hpp"
#include "dicing/packer.hpp"

namespace {

using namespace dicing;
using models::DicedTexture;
using models::DicingPrefs;
using models::Pixel;
using models::Texture;

// Fills row by row, so pixel (x, y) lands at index y * width + x.
Texture make_texture(std::uint32_t width, std::uint32_t height,
                     const std::function<Pixel(std::uint32_t, std::uint32_t)>& pixel) {
  Texture texture{width, height, {}};
  for (std::uint32_t y = 0; y < height; ++y)
    for (std::uint32_t x = 0; x < width; ++x) texture.pixels.push_back(pixel(x, y));
  return texture;
}

// Every pixel differs from its neighbours, so cells never repeat by accident.
Pixel pattern(std::uint32_t x, std::uint32_t y) {
  // Channels wrap at 256, yet cells still differ: (0, 0) gives {0, 0, 0} and (0, 64) gives {64,
  // 64, 64}, as 64 * 13 = 832 wraps to 64. Alpha is always 255, so no cell is skipped as
  // transparent.
  return {std::uint8_t(x * 7 + y), std::uint8_t(y * 13 + x * 3), std::uint8_t(x ^ y), 255};
}

Texture opaque(std::uint32_t width, std::uint32_t height) { return make_texture(width, height, pattern); }

// The defaults, under which one pixel is one mesh unit and the pivot is the image's corner.
DicingPrefs export_prefs() { return DicingPrefs{}; }

// An empty result means no error, so one table can hold accepted and rejected settings side by
// side. An exception of another type passes through and fails the test.
std::string error_of(const std::function<void()>& run) {
  try {
    run();
  } catch (const models::Error& error) {
    return error.what();
  }
  return "";
}

// A diced texture whose units carry only hashes and one-colour padded pixels.
DicedTexture fake_texture(const std::string& id, const std::vector<std::uint64_t>& hashes,
                          std::uint32_t padded = 64) {
  DicedTexture texture;
  texture.id = id;
  texture.width = 64;
  texture.height = 64;
  for (std::uint64_t hash : hashes) {
    models::DicedUnit unit;
    unit.rect = {0, 0, 64, 64};
    unit.hash = hash;
    // padded is the side including padding on both edges, such as 68 for 64 + 2 * 2; 0 leaves the
    // unit without pixels. Red holds the hash's low byte, so a test can tell from an atlas pixel
    // which unit was drawn there.
    unit.padded_pixels.assign(std::size_t(padded) * padded, Pixel{std::uint8_t(hash), 0, 0, 255});
    texture.units.push_back(unit);
    // Repeats collapse here but not in units: hashes {7, 7} give two units and one distinct hash.
    texture.unit_hashes.insert(hash);
  }
  return texture;
}

// SipHash reads words of eight bytes and folds the remainder into a last one. Lengths 1, 7, 8 and
// 15 cover a short tail, the longest tail, a full word with no tail, and a word followed by the
// longest tail.
TEST(DicingSiphash, MatchesReferenceValues) {
  const struct {
    std::vector<std::uint8_t> message;
    std::uint64_t hash;
  } cases[] = {
      {{'a'}, 4644417185603328019ULL},
      {{'a', 'b', 'c', 'd', 'e', 'f', 'g'}, 7904145750247929094ULL},
      {{'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h'}, 4574395652268504554ULL},
      {{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14}, 17514137373579004394ULL},
  };
  for (const auto& c : cases) EXPECT_EQ(dicer::siphash13(c.message.data(), c.message.size()), c.hash);
}

TEST(DicingDicer, VisitsCellsColumnByColumnWithEdgeRects) {
  const auto diced = dicer::dice({{"a", opaque(100, 70), {}}}, export_prefs());
  ASSERT_EQ(diced.size(), 1u);
  // 100 splits into 64 + 36 and 70 into 64 + 6. y advances before x, so the cell below comes
  // second and the next column third.
  const struct {
    std::uint32_t x, y, w, h;
  } expected[] = {{0, 0, 64, 64}, {0, 64, 64, 6}, {64, 0, 36, 64}, {64, 64, 36, 6}};
  ASSERT_EQ(diced[0].units.size(), 4u);
  for (std::size_t i = 0; i < 4; ++i) {
    const auto& rect = diced[0].units[i].rect;
    EXPECT_EQ(rect.x, expected[i].x);
    EXPECT_EQ(rect.y, expected[i].y);
    EXPECT_EQ(rect.width, expected[i].w);
    EXPECT_EQ(rect.height, expected[i].h);
  }
  EXPECT_EQ(diced[0].units[0].padded_pixels.size(), 64u * 64u);
}

TEST(DicingDicer, SkipsOnlyCellsWithoutAnyAlpha) {
  // Left cell: colour but alpha 0 everywhere; right cell: a single pixel of alpha 1.
  const Texture texture = make_texture(128, 64, [](std::uint32_t x, std::uint32_t y) {
    return Pixel{200, 100, 50, std::uint8_t(x == 100 && y == 10 ? 1 : 0)};
  });
  const auto diced = dicer::dice({{"a", texture, {}}}, export_prefs());
  ASSERT_EQ(diced.size(), 1u);
  ASSERT_EQ(diced[0].units.size(), 1u);
  // The one unit left is the right cell: alpha 1 is enough to keep it, while colour under alpha 0
  // does not save the left one.
  EXPECT_EQ(diced[0].units[0].rect.x, 64u);

  const Texture clear = make_texture(64, 64, [](std::uint32_t, std::uint32_t) { return Pixel{9, 9, 9, 0}; });
  const Texture empty{0, 30, {}};
  // A texture left without units is dropped from the result altogether, be it fully transparent or
  // of zero width.
  EXPECT_TRUE(dicer::dice({{"clear", clear, {}}, {"empty", empty, {}}}, export_prefs()).empty());
}

TEST(DicingDicer, EqualCellsShareTheirHash) {
  const Pixel red{255, 0, 0, 255};
  const Texture tile = opaque(64, 64);
  // The tile at (0, 0) in one image and at (64, 64) in another, the rest plain red.
  const Texture first = make_texture(
      128, 128, [&](std::uint32_t x, std::uint32_t y) { return x < 64 && y < 64 ? tile.at(x, y) : red; });
  const Texture second = make_texture(128, 128, [&](std::uint32_t x, std::uint32_t y) {
    return x >= 64 && y >= 64 ? tile.at(x - 64, y - 64) : red;
  });
  const auto diced = dicer::dice({{"a", first, {}}, {"b", second, {}}}, export_prefs());
  ASSERT_EQ(diced.size(), 2u);
  // Units run down each column: (0, 0), (0, 64), (64, 0), (64, 64). The tile is therefore unit 0
  // of the first image and unit 3 of the second, and plain red is unit 1 of the first and unit 0
  // of the second.
  EXPECT_EQ(diced[0].units[0].hash, diced[1].units[3].hash);
  EXPECT_EQ(diced[0].units[1].hash, diced[1].units[0].hash);
  EXPECT_NE(diced[0].units[0].hash, diced[0].units[1].hash);
  // The plain red background is listed at each of its three positions but once among the distinct hashes.
  EXPECT_EQ(diced[0].units.size(), 4u);
  EXPECT_EQ(diced[0].unit_hashes.size(), 2u);
}

TEST(DicingDicer, EdgeCellHashRepeatsTheLastColumn) {
  const Texture narrow = opaque(100, 64);
  const Texture widened = make_texture(64, 64, [&](std::uint32_t x, std::uint32_t y) {
    // Builds by hand what the dicer should see in the cell at x = 64 of the narrow image: columns
    // 64 to 99, then column 99 again. x = 35 is the last real column and x = 36 to 63 repeat it.
    return narrow.at(std::min<std::uint32_t>(64 + x, 99), y);
  });
  const auto a = dicer::dice({{"narrow", narrow, {}}}, export_prefs());
  const auto b = dicer::dice({{"widened", widened, {}}}, export_prefs());
  EXPECT_EQ(a[0].units[1].rect.width, 36u);
  // Equal hashes show that a 36-pixel edge cell is hashed as a full 64-pixel cell, although its
  // rect keeps the real width.
  EXPECT_EQ(a[0].units[1].hash, b[0].units[0].hash);
}

TEST(DicingDicer, PaddingRingComesFromClampedNeighbours) {
  DicingPrefs prefs;
  prefs.padding = 2;
  const Texture texture = opaque(128, 64);
  const auto diced = dicer::dice({{"a", texture, {}}}, prefs);
  ASSERT_EQ(diced[0].units.size(), 2u);
  // The padded square is 68 wide, and index row * 68 + column stands for image pixel (64 + column
  // - 2, row - 2), clamped to the image. Index 0 is (62, -2), clamped to (62, 0); the last is
  // (129, 65), clamped to (127, 63).
  const auto& second = diced[0].units[1].padded_pixels;
  ASSERT_EQ(second.size(), 68u * 68u);
  EXPECT_EQ(second[0], texture.at(62, 0));               // above the image: row 0 repeats
  EXPECT_EQ(second[2 * 68 + 2], texture.at(64, 0));      // the cell's own first pixel
  EXPECT_EQ(second[67 * 68 + 67], texture.at(127, 63));  // beyond the right and bottom edges
  EXPECT_EQ(second[2 * 68 + 1], texture.at(63, 0));      // the neighbouring cell's last column
}

TEST(DicingErrors, SettingChecksComeFirst) {
  // No sprites are passed, so each message comes from the settings alone. The accepted rows mark
  // the inclusive ends: padding equal to the unit size, and an inset of exactly 0.5.
  const struct {
    std::function<void(DicingPrefs&)> change;
    std::string text;
  } cases[] = {
      {[](DicingPrefs& p) { p.unit_size = 0; }, "Unit size can't be zero."},
      {[](DicingPrefs& p) { p.padding = 65; }, "Padding can't be above unit size."},
      {[](DicingPrefs& p) { p.padding = 64; }, ""},
      {[](DicingPrefs& p) { p.uv_inset = 0.6f; }, "UV inset should be in 0.0 to 0.5 range."},
      {[](DicingPrefs& p) { p.uv_inset = -0.1f; }, "UV inset should be in 0.0 to 0.5 range."},
      {[](DicingPrefs& p) { p.uv_inset = 0.5f; }, ""},
      {[](DicingPrefs& p) {
         // Two settings are wrong at once, which pins the order: the inset is reported before the
         // atlas limit.
         p.uv_inset = 0.7f;
         p.atlas_size_limit = 0;
       },
       "UV inset should be in 0.0 to 0.5 range."},
      {[](DicingPrefs& p) { p.atlas_size_limit = 0; }, "Atlas size limit can't be zero."},
      {[](DicingPrefs& p) { p.atlas_size_limit = 63; }, "Unit size can't be above atlas size limit."},
      {[](DicingPrefs& p) { p.ppu = 0.0f; }, "PPU can't be zero or negative."},
      {[](DicingPrefs& p) { p.ppu = -1.0f; }, "PPU can't be zero or negative."},
  };
  for (const auto& c : cases) {
    DicingPrefs prefs;
    c.change(prefs);
    EXPECT_EQ(error_of([&] { dice({}, prefs); }), c.text) << c.text;
  }
}

TEST(DicingPacker, AtlasSizes) {
  const struct {
    std::uint32_t units;
    bool square, pot;
    std::uint32_t width, height;
  } cases[] = {
      {5, false, false, 64, 320},  {6, false, false, 192, 128}, {7, false, false, 64, 448},
      {9, false, false, 192, 192}, {5, true, false, 192, 192},  {5, false, true, 256, 256},
      {1, false, true, 64, 64},
  };
  for (const auto& c : cases) {
    DicingPrefs prefs;
    prefs.square_atlas = c.square;
    prefs.pot_atlas = c.pot;
    const auto size = packer::atlas_size(c.units, prefs);
    EXPECT_EQ(size.width, c.width) << c.units;
    EXPECT_EQ(size.height, c.height) << c.units;
  }
}

TEST(DicingPacker, IdenticalTexturesJoinWhateverTheCapacityLeft) {
  DicingPrefs prefs;
  prefs.atlas_size_limit = 128;  // capacity 4 units
  const auto atlases = packer::pack(
      {fake_texture("a", {1, 2, 3, 4}), fake_texture("b", {1, 2, 3, 4}), fake_texture("c", {5})}, prefs);
  // c goes first and takes one of four places. Either twin would then need 1 + 4 = 5, so a second
  // atlas opens; one twin fills it and the other still joins, because it adds no new hash.
  ASSERT_EQ(atlases.size(), 2u);
  ASSERT_EQ(atlases[0].textures.size(), 1u);
  EXPECT_EQ(atlases[0].textures[0].id, "c");  // fewest new units first
  ASSERT_EQ(atlases[1].textures.size(), 2u);
  EXPECT_EQ(atlases[1].textures[0].id, "b");  // removed from the highest position down
  EXPECT_EQ(atlases[1].textures[1].id, "a");
}

TEST(DicingPacker, OneUnitPerAtlasWhenTheLimitAllowsOne) {
  DicingPrefs prefs;
  // 100 / 64 leaves one whole unit per side, so an atlas holds a single distinct unit. a counts
  // once despite its repeated hash, b shares that hash, and c needs an atlas of its own.
  prefs.atlas_size_limit = 100;
  const auto atlases =
      packer::pack({fake_texture("a", {7, 7}), fake_texture("b", {7}), fake_texture("c", {8})}, prefs);
  ASSERT_EQ(atlases.size(), 2u);
  ASSERT_EQ(atlases[0].textures.size(), 2u);
  EXPECT_EQ(atlases[0].textures[0].id, "b");
  EXPECT_EQ(atlases[0].textures[1].id, "a");
  // The atlas is sized by its content and not by the limit of 100.
  EXPECT_EQ(atlases[0].texture.width, 64u);
  EXPECT_EQ(atlases[1].textures[0].id, "c");
}

TEST(DicingPacker, TextureAboveCapacityCannotBePacked) {
  std::vector<std::uint64_t> hashes;
  // One more than the capacity of 32 * 32 = 1024. The units are given no pixels, as the refusal
  // does not depend on any.
  for (std::uint64_t i = 0; i < 1025; ++i) hashes.push_back(i);
  EXPECT_EQ(error_of([&] { packer::pack({fake_texture("big", hashes, 0)}, DicingPrefs{}); }),
            "Can't fit single texture; increase atlas size limit.");
  // Exactly 1024 distinct units remain, and they fill one atlas.
  hashes.pop_back();
  EXPECT_EQ(packer::pack({fake_texture("fits", hashes)}, DicingPrefs{}).size(), 1u);
}

TEST(DicingPacker, LaysUnitsOutByHashAndComputesRects) {
  const auto atlases = packer::pack({fake_texture("a", {60, 10, 40, 30, 50, 20})}, DicingPrefs{});
  ASSERT_EQ(atlases.size(), 1u);
  const auto& atlas = atlases[0];
  EXPECT_EQ(atlas.texture.width, 192u);
  EXPECT_EQ(atlas.texture.height, 128u);
  // Six units make a grid of 3 by 2, filled in hash order: 10, 20, 30, then 40, 50, 60. Hash 50
  // starts at pixel (64, 64), and 64 / 192 = 1/3 and 64 / 128 = 0.5.
  const auto& rect = atlas.rects.at(50);  // sorted position 4: second row, second column
  EXPECT_FLOAT_EQ(rect.x, 1.0f / 3.0f);
  EXPECT_FLOAT_EQ(rect.y, 0.5f);
  EXPECT_FLOAT_EQ(rect.width, 64.0f / 192.0f);
  EXPECT_FLOAT_EQ(rect.height, 0.5f);
  EXPECT_EQ(atlas.texture.at(64, 64).r, 50);
  EXPECT_EQ(atlas.texture.at(0, 0).r, 10);
  EXPECT_EQ(atlas.texture.at(191, 127).r, 60);
}

TEST(DicingPacker, PaddingAndInsetMoveTheRectInside) {
  DicingPrefs prefs;
  prefs.padding = 2;
  prefs.uv_inset = 0.5f;
  const auto atlases = packer::pack({fake_texture("a", {1, 2}, 68)}, prefs);
  const auto& atlas = atlases[0];
  EXPECT_EQ(atlas.texture.width, 136u);
  EXPECT_EQ(atlas.texture.height, 68u);
  // The inset is a share of half the unit: 0.5 * 32 = 16 pixels on each side, divided by the atlas
  // width. The second unit's own pixels begin at 68 + 2 = 70, so its rect runs from 86 and is 64 -
  // 32 = 32 pixels wide.
  const float inset_x = 0.5f * 0.5f * 64.0f / 136.0f;
  const auto& second = atlas.rects.at(2);
  EXPECT_FLOAT_EQ(second.x, 70.0f / 136.0f + inset_x);
  EXPECT_FLOAT_EQ(second.width, 64.0f / 136.0f - 2.0f * inset_x);
}

TEST(DicingBuilder, ExportSettingsGivePixelCoordinates) {
  const auto artifacts = dice({{"a", opaque(100, 70), {}}}, export_prefs());
  ASSERT_EQ(artifacts.sprites.size(), 1u);
  const auto& sprite = artifacts.sprites[0];
  ASSERT_EQ(sprite.vertices.size(), 16u);
  EXPECT_EQ(sprite.uvs.size(), 16u);
  ASSERT_EQ(sprite.indices.size(), 24u);
  // Four cells give 4 * 4 vertices and 4 * 6 indices. Each quad goes top left, bottom left, bottom
  // right, top right, an order redraw depends on. The second quad is the 64 by 6 cell below the
  // first.
  const float expected[8][2] = {{0, 0}, {0, 64}, {64, 64}, {64, 0}, {0, 64}, {0, 70}, {64, 70}, {64, 64}};
  for (int i = 0; i < 8; ++i) {
    EXPECT_EQ(sprite.vertices[i].x, expected[i][0]) << i;
    EXPECT_EQ(sprite.vertices[i].y, expected[i][1]) << i;
  }
  // The second quad uses the pattern 0, 1, 2, 2, 3, 0 shifted by the four vertices before it.
  EXPECT_EQ(std::vector<std::uint32_t>(sprite.indices.begin() + 6, sprite.indices.begin() + 12),
            (std::vector<std::uint32_t>{4, 5, 6, 6, 7, 4}));
  // The corner is negative zero. EXPECT_EQ treats 0 and -0 as equal, so only the sign bit can pin
  // it.
  EXPECT_TRUE(std::signbit(sprite.rect.x));
  EXPECT_TRUE(std::signbit(sprite.rect.y));
  EXPECT_EQ(sprite.rect.width, 100.0f);
  EXPECT_EQ(sprite.rect.height, 70.0f);
}

TEST(DicingBuilder, PivotAndPpuMoveTheMesh) {
  DicingPrefs prefs;
  prefs.ppu = 100.0f;
  prefs.pivot = {0.5f, 0.5f};
  const auto sprite = dice({{"a", opaque(200, 100), {}}}, prefs).sprites.at(0);
  // 200 by 100 pixels at 100 per unit measure 2 by 1; a pivot at the middle moves the corner back
  // by half of each, to (-1, -0.5).
  EXPECT_FLOAT_EQ(sprite.rect.x, -1.0f);
  EXPECT_FLOAT_EQ(sprite.rect.y, -0.5f);
  EXPECT_FLOAT_EQ(sprite.rect.width, 2.0f);
  EXPECT_FLOAT_EQ(sprite.rect.height, 1.0f);
  EXPECT_FLOAT_EQ(sprite.vertices[0].x, -1.0f);
  EXPECT_FLOAT_EQ(sprite.vertices[0].y, -0.5f);
  // A sprite's own pivot wins over the settings.
  const auto own = dice({{"b", opaque(200, 100), models::Pivot{0.0f, 0.0f}}}, prefs).sprites.at(0);
  EXPECT_FLOAT_EQ(own.vertices[0].x, 0.0f);
  EXPECT_FLOAT_EQ(own.pivot.x, 0.0f);
}

TEST(DicingBuilder, TrimUsesTheDrawnUnits) {
  DicingPrefs prefs;
  prefs.trim_transparent = true;
  const Texture texture = make_texture(
      192, 64, [](std::uint32_t x, std::uint32_t y) { return x >= 64 && x < 128 ? pattern(x, y) : Pixel{}; });
  const auto sprite = dice({{"a", texture, {}}}, prefs).sprites.at(0);
  // Only the middle cell is drawn, so the rect shrinks to it and keeps its offset of 64 in the
  // source. The vertices below still start at 0: they are measured from the trimmed corner.
  EXPECT_EQ(sprite.rect.x, 64.0f);
  EXPECT_EQ(sprite.rect.y, 0.0f);
  EXPECT_EQ(sprite.rect.width, 64.0f);
  EXPECT_EQ(sprite.rect.height, 64.0f);
  const float expected[4][2] = {{0, 0}, {0, 64}, {64, 64}, {64, 0}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(sprite.vertices[i].x, expected[i][0]);
    EXPECT_EQ(sprite.vertices[i].y, expected[i][1]);
  }
}

// Draws a diced sprite back from its atlas: every quad copies the atlas texels its uvs address.
Texture redraw(const models::DicedSprite& sprite, const Texture& atlas, std::uint32_t width,
               std::uint32_t height) {
  // Starts out as default pixels, so whatever no quad covers stays that way; the round trip relies
  // on this for transparent cells.
  Texture out{width, height, std::vector<Pixel>(std::size_t(width) * height)};
  // Steps one quad at a time; corner 0 is the top left and corner 2 the bottom right. Vertices are
  // read as whole pixels from the image corner, so this works only with the default pivot and ppu
  // and without an inset or trimming.
  for (std::size_t q = 0; q < sprite.vertices.size(); q += 4) {
    const auto top_left = sprite.vertices[q];
    const auto bottom_right = sprite.vertices[q + 2];
    const auto uv = sprite.uvs[q];
    // Rounding is needed because a uv such as 64 / 192 is not exact in a float: the product may
    // fall just below 64, and cutting it off would read one texel too early.
    const auto ax = std::lround(uv.x * float(atlas.width));
    const auto ay = std::lround(uv.y * float(atlas.height));
    for (auto y = std::uint32_t(top_left.y); y < std::uint32_t(bottom_right.y); ++y)
      for (auto x = std::uint32_t(top_left.x); x < std::uint32_t(bottom_right.x); ++x)
        out.at(x, y) = atlas.at(std::uint32_t(ax + (x - std::uint32_t(top_left.x))),
                                std::uint32_t(ay + (y - std::uint32_t(top_left.y))));
  }
  return out;
}

TEST(DicingRoundTrip, RedrawsEveryImageFromItsAtlas) {
  // Sprites share a background and differ in a moving square and a transparent hole; a small atlas limit
  // forces several atlases.
  std::vector<models::SourceSprite> sprites;
  // Each 150 by 100 image has six cells, one of them clear. The square moves ten pixels per image
  // and for i = 5 covers x = 50 to 69, crossing into the second column. That makes at least 1 + 1
  // + 1 + 2 + 6 = 11 distinct units, above the nine an atlas can hold.
  for (std::uint32_t i = 0; i < 6; ++i) {
    sprites.push_back(
        {"s" + std::to_string(i),
         make_texture(150, 100,
                      [i](std::uint32_t x, std::uint32_t y) {
                        if (x >= 128 && y < 64)
                          return Pixel{1, 2, 3, 0};  // a transparent cell that keeps colour
                        if (x >= 10 * i && x < 10 * i + 20 && y >= 70)
                          return Pixel{std::uint8_t(40 * i), 0, 0, 255};
                        return Pixel{std::uint8_t(x), std::uint8_t(y), 90, std::uint8_t(128 + (x % 2))};
                      }),
         {}});
  }
  for (std::uint32_t padding : {0u, 2u}) {
    DicingPrefs prefs;
    prefs.padding = padding;
    // The limit grows with the padding, 192 without and 204 with 2, so that three units fit on a
    // side in both runs.
    prefs.atlas_size_limit = 3 * (64 + 2 * padding);  // nine units per atlas
    const auto artifacts = dice(sprites, prefs);
    EXPECT_GT(artifacts.atlases.size(), 1u);
    ASSERT_EQ(artifacts.sprites.size(), sprites.size());
    for (const auto& sprite : artifacts.sprites) {
      // The source is found by the number in the id, "s4" being image 4, so the check does not
      // depend on the order in which sprites come back.
      const auto& source = sprites[std::stoul(sprite.id.substr(1))].texture;
      const Texture drawn = redraw(sprite, artifacts.atlases.at(sprite.atlas_index), 150, 100);
      for (std::uint32_t y = 0; y < 100; ++y) {
        for (std::uint32_t x = 0; x < 150; ++x) {
          const bool clear_cell = x >= 128 && y < 64;
          // The clear cell has colour {1, 2, 3} in the source but produces no unit, so it comes
          // back as a default pixel and cannot be compared with the source.
          const Pixel expected = clear_cell ? Pixel{} : source.at(x, y);
          ASSERT_EQ(drawn.at(x, y), expected)
              << sprite.id << " at " << x << "," << y << " padding " << padding;
        }
      }
    }
  }
}

}  // namespace
