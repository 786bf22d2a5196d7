/*
 * Groups textures into atlases so that units with equal hashes share a cell. Textures are added
 * one at a time to an open atlas; when the best next one doesn't fit, or none is left, the atlas
 * is sized, drawn and closed, and its textures leave the waiting list. All steps share one
 * context, whose positions refer to that list, so the list must not be reordered while an atlas is
 * open.
 */
#include "dicing/packer.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <unordered_map>
#include <unordered_set>

namespace dicing::packer {

using models::Atlas;
using models::DicedTexture;
using models::DicingPrefs;

namespace {

struct UnitRef {
  std::size_t texture = 0;
  std::size_t unit = 0;
};

// in_atlas and the references in units hold positions in remaining; both are cleared when an atlas
// is closed.
struct Context {
  std::vector<DicedTexture> remaining;
  std::unordered_set<std::size_t> in_atlas;
  std::unordered_map<std::uint64_t, UnitRef> units;
  std::vector<Atlas> atlases;
};

std::uint64_t padded_size(const DicingPrefs& prefs) {
  return std::uint64_t(prefs.unit_size) + 2 * prefs.padding;
}

// Counts whole cells only: a limit of 2048 and a padded size of 68 give 30 per side, so 900 units.
std::uint64_t capacity(const DicingPrefs& prefs) {
  if (padded_size(prefs) == 0) return 0;
  const std::uint64_t per_side = prefs.atlas_size_limit / padded_size(prefs);
  return per_side * per_side;
}

// Units already in the open atlas cost nothing, and repeats within the texture count once.
std::uint64_t new_unit_count(const Context& context, const DicedTexture& texture) {
  std::uint64_t count = 0;
  for (std::uint64_t hash : texture.unit_hashes) count += !context.units.contains(hash);
  return count;
}

struct Candidate {
  std::size_t index = 0;
  std::uint64_t new_units = 0;
};

// The texture that adds the fewest new units; the earlier one wins a tie.
std::optional<Candidate> choose(const Context& context) {
  std::optional<Candidate> best;
  for (std::size_t i = 0; i < context.remaining.size(); ++i) {
    if (context.in_atlas.contains(i)) continue;
    const std::uint64_t count = new_unit_count(context, context.remaining[i]);
    if (!best || count < best->new_units) best = Candidate{i, count};
  }
  return best;
}

// A hash that is already present is pointed at the later unit, so the map still counts it once.
void add(Context& context, std::size_t index) {
  context.in_atlas.insert(index);
  const DicedTexture& texture = context.remaining[index];
  for (std::size_t i = 0; i < texture.units.size(); ++i) context.units[texture.units[i].hash] = {index, i};
}

// Gives 1 for 0 and 1, and 512 for 300.
std::uint64_t next_power_of_two(std::uint64_t value) {
  std::uint64_t result = 1;
  while (result < value) result <<= 1;
  return result;
}

std::uint64_t div_ceil(std::uint64_t a, std::uint64_t b) { return a / b + (a % b != 0); }

// Copies each unit's padded pixels into its cell and records its texture rectangle.
void lay_out(const Context& context, const DicingPrefs& prefs, Atlas& atlas) {
  const std::uint32_t s = std::uint32_t(padded_size(prefs));
  const std::uint32_t width = atlas.texture.width;
  const std::uint32_t columns = width / s;
  std::vector<std::uint64_t> hashes;
  hashes.reserve(context.units.size());
  for (const auto& entry : context.units) hashes.push_back(entry.first);
  // Sorting makes the layout independent of the map's iteration order, so equal input gives equal
  // atlases.
  std::sort(hashes.begin(), hashes.end());

  const float u = float(prefs.unit_size);
  const float atlas_w = float(width);
  const float atlas_h = float(atlas.texture.height);
  // The inset is per side, in texture coordinates: 0.5 with unit size 64 and width 1024 gives
  // 16/1024, leaving 32/1024 of the unit's 64/1024.
  const float inset_x = 0.5f * prefs.uv_inset * u / atlas_w;
  const float inset_y = 0.5f * prefs.uv_inset * u / atlas_h;
  for (std::size_t i = 0; i < hashes.size(); ++i) {
    // Cells fill row by row: with 30 columns, index 31 lands in column 1 of row 1.
    const std::uint32_t x = s * std::uint32_t(i % columns);
    const std::uint32_t y = s * std::uint32_t(i / columns);
    const UnitRef ref = context.units.at(hashes[i]);
    const models::DicedUnit& unit = context.remaining[ref.texture].units[ref.unit];
    for (std::uint32_t row = 0; row < s; ++row)
      std::copy_n(unit.padded_pixels.begin() + std::size_t(row) * s, s, &atlas.texture.at(x, y + row));
    // Starts past the padding, so the border pixels stay outside the rectangle. A clipped unit
    // gets its share of the inset size: 2 of 64 pixels give 1/32.
    atlas.rects[hashes[i]] = {
        float(x + prefs.padding) / atlas_w + inset_x,
        float(y + prefs.padding) / atlas_h + inset_y,
        (float(unit.rect.width) / u) * (u / atlas_w - 2.0f * inset_x),
        (float(unit.rect.height) / u) * (u / atlas_h - 2.0f * inset_y),
    };
  }
}

void finish_atlas(Context& context, const DicingPrefs& prefs) {
  // An empty atlas here means that even the cheapest texture exceeds the capacity; without the
  // throw, pack would loop forever.
  if (context.in_atlas.empty()) throw models::Error("Can't fit single texture; increase atlas size limit.");
  const AtlasSize size = atlas_size(std::uint32_t(context.units.size()), prefs);
  Atlas atlas;
  atlas.texture = {size.width, size.height,
                   std::vector<models::Pixel>(std::size_t(size.width) * size.height)};
  // Must come before the removal below, which moves the textures that the unit references point
  // to.
  lay_out(context, prefs, atlas);
  // Removal by swapping in the last texture, visiting positions from the last down.
  for (std::size_t pos = context.remaining.size(); pos-- > 0;) {
    if (!context.in_atlas.contains(pos)) continue;
    // Going down means the texture swapped in was already visited. With 1 and 3 of five placed,
    // the list becomes 0, 1, 2, 4 and then 0, 4, 2; later ties follow this new order.
    if (pos + 1 != context.remaining.size()) std::swap(context.remaining[pos], context.remaining.back());
    atlas.textures.push_back(std::move(context.remaining.back()));
    context.remaining.pop_back();
  }
  context.atlases.push_back(std::move(atlas));
  context.in_atlas.clear();
  context.units.clear();
}

}  // namespace

AtlasSize atlas_size(std::uint32_t units, const DicingPrefs& prefs) {
  const std::uint64_t s = padded_size(prefs);
  // The side of the smallest square grid that holds the units: 10 units give 4.
  const auto q = std::uint32_t(std::ceil(std::sqrt(float(units))));
  if (prefs.pot_atlas) {
    const auto side = std::uint32_t(next_power_of_two(q * s));
    return {side, side};
  }
  if (prefs.square_atlas) return {std::uint32_t(q * s), std::uint32_t(q * s)};
  std::uint64_t best_columns = q, best_rows = q;
  std::uint64_t best_area = std::uint64_t(q) * q;
  // Tries narrower grids for a smaller area: 10 units go from 4 x 4 to 4 x 3, then to 2 x 5 if
  // five rows fit the limit. Rows never shrink as columns fall, so the first grid that is too tall
  // ends the search.
  for (std::uint64_t columns = q; columns >= 1; --columns) {
    const std::uint64_t rows = div_ceil(units, columns);
    if (rows * s > prefs.atlas_size_limit) break;
    if (columns * rows < best_area) {
      best_columns = columns;
      best_rows = rows;
      best_area = columns * rows;
    }
  }
  return {std::uint32_t(best_columns * s), std::uint32_t(best_rows * s)};
}

std::vector<Atlas> pack(std::vector<DicedTexture> textures, const DicingPrefs& prefs) {
  // The negated range check rejects NaN as well.
  if (!(prefs.uv_inset >= 0.0f && prefs.uv_inset <= 0.5f))
    throw models::Error("UV inset should be in 0.0 to 0.5 range.");
  if (prefs.atlas_size_limit == 0) throw models::Error("Atlas size limit can't be zero.");
  if (prefs.unit_size > prefs.atlas_size_limit)
    throw models::Error("Unit size can't be above atlas size limit.");
  Context context{std::move(textures), {}, {}, {}};
  const std::uint64_t limit = capacity(prefs);
  while (!context.remaining.empty()) {
    const std::optional<Candidate> candidate = choose(context);
    // No candidate means every waiting texture is in the open atlas. A texture that doesn't fit
    // stays in the list and is tried again with an empty atlas.
    if (!candidate || context.units.size() + candidate->new_units > limit) {
      finish_atlas(context, prefs);
      continue;
    }
    add(context, candidate->index);
  }
  // The move is needed because a member of a local object is not moved implicitly on return.
  return std::move(context.atlases);
}

}  // namespace dicing::packer
