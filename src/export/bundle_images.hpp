#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "dicing/models.hpp"

namespace app_lib::export_zip {

enum class ImageKind { none, png, jpeg, webp };

// The kind named by the normalised MIME type, else the one the leading bytes show.
ImageKind image_kind(const std::string& mime, std::string_view head);

// Decodes to 8-bit RGBA. An undecodable image, or one whose header gives more than `max_pixels` pixels
// (then nothing beyond the header is decoded), yields nothing.
std::optional<dicing::models::Texture> decode_image(ImageKind kind, std::string_view bytes,
                                                    std::uint64_t max_pixels);

// Encodes RGBA pixels as a PNG with the strongest compression and an adaptive filter per row.
// Throws std::runtime_error with the encoder's message.
std::string encode_png(const dicing::models::Texture& texture);

}  // namespace app_lib::export_zip
