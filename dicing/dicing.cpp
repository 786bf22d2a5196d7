/*
 * Chains the stages: cutting feeds packing, and the packed atlases feed the mesh builder before
 * their textures are moved out.
 */
#include "dicing/dicing.hpp"

#include "dicing/builder.hpp"
#include "dicing/dicer.hpp"
#include "dicing/packer.hpp"

namespace dicing {

models::Artifacts dice(const std::vector<models::SourceSprite>& sprites, const models::DicingPrefs& prefs) {
  std::vector<models::Atlas> atlases = packer::pack(dicer::dice(sprites, prefs), prefs);
  models::Artifacts artifacts;
  artifacts.sprites = builder::build(atlases, prefs);
  artifacts.atlases.reserve(atlases.size());
  // Keeps the order, because each sprite's atlas_index is a position in this list.
  for (models::Atlas& atlas : atlases) artifacts.atlases.push_back(std::move(atlas.texture));
  return artifacts;
}

}  // namespace dicing
