/*
 * Recognises PNG, JPEG and WebP data and converts between these formats and RGBA pixels. The three
 * decoders follow one path: read the header, reject an empty or too large picture before
 * allocating anything for it, then decode straight into the texture's memory. A failed step yields
 * an empty result, whereas encoding throws with the codec's message. Codec contexts are held by
 * smart pointers, so the many early returns release them.
 */
#include "src/export/bundle_images.hpp"

#include <spng.h>
#include <turbojpeg.h>
#include <webp/decode.h>

#include <cstdlib>
#include <memory>
#include <stdexcept>

namespace app_lib::export_zip {

using dicing::models::Pixel;
using dicing::models::Texture;

// The codecs write through byte pointers into the pixel vector, and buffer sizes are counted as
// pixels times this size.
static_assert(sizeof(Pixel) == 4, "pixels are handed to the codecs as RGBA bytes");

namespace {

// Largest ancillary chunk and total chunk memory a PNG may make the decoder hold.
constexpr std::size_t png_chunk_limit = 16u << 20;
constexpr std::size_t png_cache_limit = 64u << 20;

// Two 32-bit sides cannot overflow the 64-bit product. A picture of 1500 by 1000 just passes a
// limit of 1,500,000; a zero side fails.
bool within(std::uint64_t width, std::uint64_t height, std::uint64_t max_pixels) {
  return width > 0 && height > 0 && width * height <= max_pixels;
}

// Allocates all pixels at once, so callers check the size with within first.
Texture blank(std::uint32_t width, std::uint32_t height) {
  return {width, height, std::vector<Pixel>(std::size_t(width) * height)};
}

std::optional<Texture> decode_png(std::string_view bytes, std::uint64_t max_pixels) {
  std::unique_ptr<spng_ctx, decltype(&spng_ctx_free)> ctx(spng_ctx_new(0), spng_ctx_free);
  if (!ctx) return std::nullopt;
  // Set before anything is parsed, so that the limits hold for every chunk read.
  spng_set_chunk_limits(ctx.get(), png_chunk_limit, png_cache_limit);
  if (spng_set_png_buffer(ctx.get(), bytes.data(), bytes.size()) != 0) return std::nullopt;
  spng_ihdr ihdr{};
  if (spng_get_ihdr(ctx.get(), &ihdr) != 0 || !within(ihdr.width, ihdr.height, max_pixels))
    return std::nullopt;
  std::size_t size = 0;
  if (spng_decoded_image_size(ctx.get(), SPNG_FMT_RGBA8, &size) != 0) return std::nullopt;
  Texture texture = blank(ihdr.width, ihdr.height);
  // The decoder fills exactly this many bytes, so the count must match the texture's memory: 100
  // by 50 pixels take 20,000.
  if (size != texture.pixels.size() * sizeof(Pixel)) return std::nullopt;
  // SPNG_DECODE_TRNS applies the PNG's tRNS chunk; without it, transparency stored there would be
  // lost and the pixels would come out opaque.
  if (spng_decode_image(ctx.get(), texture.pixels.data(), size, SPNG_FMT_RGBA8, SPNG_DECODE_TRNS) != 0)
    return std::nullopt;
  return texture;
}

// TurboJPEG reports every libjpeg error through its own handler instead of libjpeg's default exit();
// warnings (truncated or corrupt data) count as failures too, and progressive scans are capped.
std::optional<Texture> decode_jpeg(std::string_view bytes, std::uint64_t max_pixels) {
  std::unique_ptr<void, decltype(&tjDestroy)> handle(tjInitDecompress(), tjDestroy);
  if (!handle) return std::nullopt;
  const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
  int width = 0, height = 0, subsampling = 0, colorspace = 0;
  if (tjDecompressHeader3(handle.get(), data, bytes.size(), &width, &height, &subsampling, &colorspace) !=
          0 ||
      !within(std::uint64_t(width), std::uint64_t(height), max_pixels))
    return std::nullopt;
  Texture texture = blank(std::uint32_t(width), std::uint32_t(height));
  // A pitch of 0 means rows without gaps, as in the pixel vector. JPEG has no transparency, so
  // TurboJPEG fills the alpha channel with the opaque value.
  if (tjDecompress2(handle.get(), data, bytes.size(), reinterpret_cast<unsigned char*>(texture.pixels.data()),
                    width, 0, height, TJPF_RGBA, TJFLAG_STOPONWARNING | TJFLAG_LIMITSCANS) != 0)
    return std::nullopt;
  return texture;
}

std::optional<Texture> decode_webp(std::string_view bytes, std::uint64_t max_pixels) {
  const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.data());
  int width = 0, height = 0;
  // WebP's functions return zero or null on failure, the reverse of the two libraries above, where
  // zero is success.
  if (!WebPGetInfo(data, bytes.size(), &width, &height) ||
      !within(std::uint64_t(width), std::uint64_t(height), max_pixels))
    return std::nullopt;
  Texture texture = blank(std::uint32_t(width), std::uint32_t(height));
  const std::size_t size = texture.pixels.size() * sizeof(Pixel);
  // The last argument is the row length in bytes, four for each pixel, with no gap between rows.
  if (!WebPDecodeRGBAInto(data, bytes.size(), reinterpret_cast<std::uint8_t*>(texture.pixels.data()), size,
                          width * 4))
    return std::nullopt;
  return texture;
}

// The length is tested first because substr throws for an offset past the end; input that is too
// short simply does not match.
bool starts_with_at(std::string_view bytes, std::size_t offset, std::string_view magic) {
  return bytes.size() >= offset + magic.size() && bytes.substr(offset, magic.size()) == magic;
}

}  // namespace

// A declared image type wins over the content: a PNG file declared as image/jpeg gets the JPEG
// kind, and decode_image then yields nothing for it. The leading bytes count only for other types.
ImageKind image_kind(const std::string& mime, std::string_view head) {
  if (mime == "image/png") return ImageKind::png;
  if (mime == "image/jpeg" || mime == "image/jpg") return ImageKind::jpeg;
  if (mime == "image/webp") return ImageKind::webp;
  using namespace std::string_view_literals;
  if (starts_with_at(head, 0, "\x89PNG\r\n\x1a\n"sv)) return ImageKind::png;
  if (starts_with_at(head, 0, "\xff\xd8\xff"sv)) return ImageKind::jpeg;
  // Bytes 4 to 7 hold the RIFF size, which differs from file to file, so they are left out of the
  // comparison.
  if (head.size() >= 12 && starts_with_at(head, 0, "RIFF"sv) && starts_with_at(head, 8, "WEBP"sv))
    return ImageKind::webp;
  return ImageKind::none;
}

std::optional<Texture> decode_image(ImageKind kind, std::string_view bytes, std::uint64_t max_pixels) {
  switch (kind) {
    case ImageKind::png:
      return decode_png(bytes, max_pixels);
    case ImageKind::jpeg:
      return decode_jpeg(bytes, max_pixels);
    case ImageKind::webp:
      return decode_webp(bytes, max_pixels);
    case ImageKind::none:
      break;
  }
  return std::nullopt;
}

std::string encode_png(const Texture& texture) {
  std::unique_ptr<spng_ctx, decltype(&spng_ctx_free)> ctx(spng_ctx_new(SPNG_CTX_ENCODER), spng_ctx_free);
  if (!ctx) throw std::runtime_error("out of memory");
  auto check = [](int error) {
    if (error != 0) throw std::runtime_error(spng_strerror(error));
  };
  check(spng_set_option(ctx.get(), SPNG_ENCODE_TO_BUFFER, 1));
  check(spng_set_option(ctx.get(), SPNG_IMG_COMPRESSION_LEVEL, 9));
  check(spng_set_option(ctx.get(), SPNG_FILTER_CHOICE, SPNG_FILTER_CHOICE_ALL));
  spng_ihdr ihdr{};
  ihdr.width = texture.width;
  ihdr.height = texture.height;
  ihdr.bit_depth = 8;
  ihdr.color_type = SPNG_COLOR_TYPE_TRUECOLOR_ALPHA;
  check(spng_set_ihdr(ctx.get(), &ihdr));
  // SPNG_FMT_PNG says that the pixels are already laid out as the header states, so the depth and
  // colour type set above must agree with Pixel: four channels of 8 bits.
  check(spng_encode_image(ctx.get(), texture.pixels.data(), texture.pixels.size() * sizeof(Pixel),
                          SPNG_FMT_PNG, SPNG_ENCODE_FINALIZE));
  std::size_t length = 0;
  int error = 0;
  // The fetched buffer belongs to the caller and comes from malloc. It is owned before the error
  // is checked, so a throw does not leak it.
  std::unique_ptr<void, decltype(&std::free)> buffer(spng_get_png_buffer(ctx.get(), &length, &error),
                                                     std::free);
  check(error);
  return std::string(static_cast<const char*>(buffer.get()), length);
}

}  // namespace app_lib::export_zip
