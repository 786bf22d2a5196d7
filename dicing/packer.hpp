#pragma once
#include <cstdint>
#include <vector>

#include "dicing/models.hpp"

namespace dicing::packer {

struct AtlasSize {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
};

// The pixel size of an atlas holding `units` distinct units.
AtlasSize atlas_size(std::uint32_t units, const models::DicingPrefs& prefs);

// Distributes the textures' distinct units over atlases, greedily adding the texture with the fewest new
// units.
std::vector<models::Atlas> pack(std::vector<models::DicedTexture> textures, const models::DicingPrefs& prefs);

}  // namespace dicing::packer
