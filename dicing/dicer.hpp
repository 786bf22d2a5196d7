#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "dicing/models.hpp"

namespace dicing::dicer {

// SipHash-1-3 with a zero key: the content hash of a unit's cell.
std::uint64_t siphash13(const std::uint8_t* data, std::size_t size);

// Cuts every sprite into units of the unit size; fully transparent cells and sprites yield nothing.
std::vector<models::DicedTexture> dice(const std::vector<models::SourceSprite>& sprites,
                                       const models::DicingPrefs& prefs);

}  // namespace dicing::dicer
