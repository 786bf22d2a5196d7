/*
 * Turns each packed texture into a mesh whose origin is the sprite's pivot. Every unit becomes a
 * quad, with its position taken from the source image and its texture coordinates from the atlas
 * that holds its hash. The vertices are first built in image space, then shifted by the pivot once
 * the sprite's extent is known.
 */
#include "dicing/builder.hpp"

#include <algorithm>

namespace dicing::builder {

using models::DicedSprite;
using models::Point;

namespace {

void add_quads(const models::Atlas& atlas, const models::DicedTexture& texture, float ppu,
               DicedSprite& sprite) {
  sprite.vertices.reserve(texture.units.size() * 4);
  sprite.uvs.reserve(texture.units.size() * 4);
  sprite.indices.reserve(texture.units.size() * 6);
  for (const models::DicedUnit& unit : texture.units) {
    // Throws if the atlas has no rectangle for the hash, so a texture must be built with the atlas
    // it was packed into.
    const models::FRect& uv = atlas.rects.at(unit.hash);
    // Taken before the four corners are appended, so it is the index of the first; the second quad
    // gets 4, 5, 6, 6, 7, 4.
    const auto n = std::uint32_t(sprite.vertices.size());
    const float x0 = float(unit.rect.x) / ppu;
    const float y0 = float(unit.rect.y) / ppu;
    const float x1 = x0 + float(unit.rect.width) / ppu;
    const float y1 = y0 + float(unit.rect.height) / ppu;
    sprite.vertices.insert(sprite.vertices.end(), {{x0, y0}, {x0, y1}, {x1, y1}, {x1, y0}});
    // The corners follow the same order as the vertices, because both lists share the indices.
    sprite.uvs.insert(sprite.uvs.end(), {{uv.x, uv.y},
                                         {uv.x, uv.y + uv.height},
                                         {uv.x + uv.width, uv.y + uv.height},
                                         {uv.x + uv.width, uv.y}});
    sprite.indices.insert(sprite.indices.end(), {n, n + 1, n + 2, n + 2, n + 3, n});
  }
}

models::FRect bounding_box(const std::vector<Point>& points) {
  if (points.empty()) return {};
  float min_x = points[0].x, min_y = points[0].y, max_x = points[0].x, max_y = points[0].y;
  for (const Point& point : points) {
    min_x = std::min(min_x, point.x);
    min_y = std::min(min_y, point.y);
    max_x = std::max(max_x, point.x);
    max_y = std::max(max_y, point.y);
  }
  return {min_x, min_y, max_x - min_x, max_y - min_y};
}

DicedSprite build_sprite(const models::Atlas& atlas, std::size_t atlas_index,
                         const models::DicedTexture& texture, const models::DicingPrefs& prefs) {
  DicedSprite sprite;
  sprite.id = texture.id;
  sprite.atlas_index = atlas_index;
  add_quads(atlas, texture, prefs.ppu, sprite);
  const models::Pivot pivot = texture.pivot.value_or(prefs.pivot);
  Point offset;
  if (prefs.trim_transparent) {
    sprite.rect = bounding_box(sprite.vertices);
    // The pivot is a fraction of the trimmed box: x 2, width 4 and pivot 0.5 give an offset of 4.
    offset = {sprite.rect.x + pivot.x * sprite.rect.width, sprite.rect.y + pivot.y * sprite.rect.height};
  } else {
    const float width = float(texture.width) / prefs.ppu;
    const float height = float(texture.height) / prefs.ppu;
    // Without trimming the extent is the whole image, transparent cells included: width 10 and
    // pivot 0.5 start the rectangle at -5.
    sprite.rect = {(-pivot.x) * width, (-pivot.y) * height, width, height};
    offset = {pivot.x * width, pivot.y * height};
  }
  for (Point& vertex : sprite.vertices) {
    vertex.x -= offset.x;
    vertex.y -= offset.y;
  }
  sprite.pivot = pivot;
  return sprite;
}

}  // namespace

std::vector<DicedSprite> build(const std::vector<models::Atlas>& atlases, const models::DicingPrefs& prefs) {
  // Written as a negated comparison so that NaN is rejected too.
  if (!(prefs.ppu > 0.0f)) throw models::Error("PPU can't be zero or negative.");
  std::size_t total = 0;
  for (const models::Atlas& atlas : atlases) total += atlas.textures.size();
  std::vector<DicedSprite> sprites;
  sprites.reserve(total);
  for (std::size_t a = 0; a < atlases.size(); ++a)
    for (const models::DicedTexture& texture : atlases[a].textures)
      sprites.push_back(build_sprite(atlases[a], a, texture, prefs));
  return sprites;
}

}  // namespace dicing::builder
