#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "platform/json.hpp"

namespace platform {

// A JSON text parsed as usual (of a key an object gives twice, the last value is kept), together with where
// that happened: each repeated member as its JSON pointer ("/assets/0/id"), in the order met. Readers that
// must refuse a repeated key look there.
struct ParsedJson {
  Json value;
  std::vector<std::string> repeated_keys;
};

// Throws Json::parse_error for a text that is not JSON.
ParsedJson parse_noting_repeats(std::string_view text);

// The members of `repeated` under the pointer `prefix`, with the prefix taken off.
std::vector<std::string> repeats_under(const std::vector<std::string>& repeated, std::string_view prefix);

}  // namespace platform
