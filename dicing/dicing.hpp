#pragma once
#include <vector>

#include "dicing/models.hpp"

namespace dicing {

// Cuts the sprites into units, packs the distinct units into atlases and builds a mesh per sprite.
models::Artifacts dice(const std::vector<models::SourceSprite>& sprites, const models::DicingPrefs& prefs);

}  // namespace dicing
