/*
 * Settles the MIME type of an asset from its declared type and the first bytes of its file. The
 * declared type is trimmed, lower-cased and looked up among the font aliases; a match there is
 * final, and only a generic type without one is compared with the font signatures. Nothing here
 * reports an error: a missing or blank type counts as application/octet-stream, and an unknown one
 * is returned in its cleaned form.
 */
#include "src/export/bundle_mime.hpp"

#include <array>
#include <cstdint>
#include <utility>

namespace app_lib::export_zip {

namespace {

// The characters with Unicode's White_Space property, so wide spaces such as U+3000 are trimmed as
// well.
bool is_white_space(char32_t c) {
  return (c >= 0x09 && c <= 0x0d) || c == 0x20 || c == 0x85 || c == 0xa0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200a) || c == 0x2028 || c == 0x2029 || c == 0x202f || c == 0x205f ||
         c == 0x3000;
}

// Decodes the UTF-8 character starting at `pos` (the input comes from JSON, so it is valid UTF-8).
char32_t decode_at(std::string_view text, std::size_t pos, std::size_t& length) {
  const auto lead = std::uint8_t(text[pos]);
  length = lead < 0x80 ? 1 : lead < 0xe0 ? 2 : lead < 0xf0 ? 3 : 4;
  // A character cut off by the end of the text is taken as a single byte, which keeps the reads
  // below inside the text.
  if (pos + length > text.size()) {
    length = 1;
    return lead;
  }
  // The mask keeps the lead byte's 5, 4 or 3 payload bits for lengths 2, 3 and 4. For the bytes e3
  // 80 80 the length is 3, the lead gives 3, and two shifts by 6 make 0x3000.
  char32_t c = length == 1 ? lead : lead & (0x3f >> (length - 1));
  for (std::size_t i = 1; i < length; ++i) c = (c << 6) | (std::uint8_t(text[pos + i]) & 0x3f);
  return c;
}

// Steps back over continuation bytes to the start of the last character. The end must be above 0,
// or the subtraction wraps.
std::size_t char_start_before(std::string_view text, std::size_t end) {
  std::size_t pos = end - 1;
  while (pos > 0 && (std::uint8_t(text[pos]) & 0xc0) == 0x80) --pos;
  return pos;
}

std::string_view trim(std::string_view text) {
  std::size_t length = 0;
  while (!text.empty() && is_white_space(decode_at(text, 0, length))) text.remove_prefix(length);
  while (!text.empty()) {
    const std::size_t start = char_start_before(text, text.size());
    // The second test stops at stray continuation bytes, where the character found does not reach
    // the end and removing its length would cut at the wrong place.
    if (!is_white_space(decode_at(text, start, length)) || start + length != text.size()) break;
    text.remove_suffix(length);
  }
  return text;
}

std::string ascii_lower(std::string_view text) {
  std::string lower(text);
  for (char& c : lower)
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  return lower;
}

// Types listed with themselves as the result are thereby settled: a declared font/otf is returned
// without a look at the file's bytes.
const char* alias_of(const std::string& mime) {
  static const std::array<std::pair<const char*, const char*>, 14> aliases{{
      {"font/ttf", "font/ttf"},
      {"font/sfnt", "font/ttf"},
      {"application/font-sfnt", "font/ttf"},
      {"application/x-font-truetype", "font/ttf"},
      {"application/x-truetype-font", "font/ttf"},
      {"font/otf", "font/otf"},
      {"font/ttc", "font/ttc"},
      {"font/eot", "font/eot"},
      {"application/x-font-eot", "font/eot"},
      {"application/vnd.ms-fontobject", "font/eot"},
      {"font/woff", "font/woff"},
      {"application/font-woff", "font/woff"},
      {"application/x-font-woff", "font/woff"},
      {"font/woff2", "font/woff2"},
  }};
  for (const auto& [name, result] : aliases)
    if (mime == name) return result;
  return nullptr;
}

const char* font_type_of(std::string_view head) {
  if (head.size() < 4) return nullptr;
  const std::string_view magic = head.substr(0, 4);
  using namespace std::string_view_literals;
  // The sv suffix keeps the zero bytes; without it the literal would end at the first one.
  if (magic == "\x00\x01\x00\x00"sv || magic == "true"sv) return "font/ttf";
  if (magic == "OTTO"sv) return "font/otf";
  if (magic == "wOFF"sv) return "font/woff";
  if (magic == "wOF2"sv) return "font/woff2";
  if (magic == "ttcf"sv) return "font/ttc";
  if (magic == "\x02\x00\x01\x00"sv || magic == "\x01\x00\x02\x00"sv || magic == "\x00\x01\x00\x02"sv)
    return "font/eot";
  return nullptr;
}

// Font types without an alias count as generic too: font/collection becomes font/ttc when the file
// begins with "ttcf".
bool is_generic(const std::string& mime) {
  return mime == "application/octet-stream" || mime.starts_with("font/") ||
         mime.starts_with("application/font") || mime.starts_with("application/x-font");
}

}  // namespace

std::string normalize_mime(const std::string* mime, std::string_view head) {
  const std::string_view trimmed = mime ? trim(*mime) : std::string_view();
  std::string normalized = trimmed.empty() ? "application/octet-stream" : ascii_lower(trimmed);
  if (const char* alias = alias_of(normalized)) return alias;
  if (is_generic(normalized)) {
    if (const char* sniffed = font_type_of(head)) return sniffed;
  }
  return normalized;
}

}  // namespace app_lib::export_zip
