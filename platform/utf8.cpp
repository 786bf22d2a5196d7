/*
 * Finds where text stops being valid UTF-8; the check, the escaping and the JSON search all rest
 * on that one scan.
 */
#include "platform/utf8.hpp"

#include <glib.h>

#include <cstdio>

namespace platform {

namespace {

// Length of the valid UTF-8 start of `text`. NUL counts as valid: JSON carries it.
std::size_t valid_prefix(std::string_view text) {
  std::size_t done = 0;
  while (done < text.size()) {
    // GLib's length-based check rejects NUL, so the stretches between NULs are validated
    // separately.
    std::size_t nul = text.find('\0', done);
    std::size_t stop = nul == std::string_view::npos ? text.size() : nul;
    const gchar* end = nullptr;
    if (!g_utf8_validate_len(text.data() + done, static_cast<gsize>(stop - done), &end))
      return static_cast<std::size_t>(end - text.data());
    done = nul == std::string_view::npos ? stop : stop + 1;
  }
  return text.size();
}

}  // namespace

bool is_utf8(std::string_view text) { return valid_prefix(text) == text.size(); }

std::string escaped_utf8(std::string_view text) {
  std::string out;
  // Each round drops at least one byte. For the bytes 61 FF 62 it copies "a", writes "\xFF", then
  // copies "b".
  while (!text.empty()) {
    std::size_t valid = valid_prefix(text);
    out.append(text.substr(0, valid));
    if (valid == text.size()) break;
    char escaped[5];
    std::snprintf(escaped, sizeof escaped, "\\x%02X", static_cast<unsigned char>(text[valid]));
    out += escaped;
    text.remove_prefix(valid + 1);
  }
  return out;
}

// Searches depth first, testing a key before its value. The result holds the raw bytes, so it
// needs `escaped_utf8` before it goes into a message.
std::optional<std::string> first_non_utf8_text(const Json& value) {
  if (value.is_string()) {
    const auto& text = value.get_ref<const std::string&>();
    if (!is_utf8(text)) return text;
  } else if (value.is_object()) {
    for (const auto& [key, item] : value.items()) {
      if (!is_utf8(key)) return key;
      if (auto found = first_non_utf8_text(item)) return found;
    }
  } else if (value.is_array()) {
    for (const Json& item : value)
      if (auto found = first_non_utf8_text(item)) return found;
  }
  return std::nullopt;
}

}  // namespace platform
