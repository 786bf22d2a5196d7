#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "platform/json.hpp"

namespace platform {

bool is_utf8(std::string_view text);

// `text` with each byte that is not part of valid UTF-8 written as "\xNN", so a message can name it.
std::string escaped_utf8(std::string_view text);

// The first text in `value` (object keys included) that is not valid UTF-8: JSON cannot carry it.
std::optional<std::string> first_non_utf8_text(const Json& value);

}  // namespace platform
