#pragma once
#include <vector>

#include "dicing/models.hpp"

namespace dicing::builder {

// One mesh per packed texture: a quad per unit placed where its cell lay, textured from its atlas rectangle.
std::vector<models::DicedSprite> build(const std::vector<models::Atlas>& atlases,
                                       const models::DicingPrefs& prefs);

}  // namespace dicing::builder
