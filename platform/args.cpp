/*
 * Builds the error texts for command arguments and checks whether a JSON value fits an expected
 * type. Each check returns an empty string for a fitting value and otherwise the reason, in the
 * form that the invalid arguments text takes as its last part.
 */
#include "platform/args.hpp"

#include <cstdint>
#include <vector>

namespace platform {

std::string missing_key_text(std::string_view command, std::string_view key) {
  return "command " + std::string(command) + " missing required key " + std::string(key);
}

std::string invalid_args_text(std::string_view key, std::string_view command, std::string_view reason) {
  return "invalid args `" + std::string(key) + "` for command `" + std::string(command) + "`: " + std::string(reason);
}

std::string state_not_managed_text(std::string_view field, std::string_view command) {
  return "state not managed for field `" + std::string(field) + "` on command `" + std::string(command) +
         "`. You must call `.manage()` before using this command";
}

namespace {
// A number where text is expected gives "invalid type: number, expected a string".
std::string invalid_type(const Json& value, std::string_view expected) {
  return "invalid type: " + std::string(value.type_name()) + ", expected " + std::string(expected);
}
}  // namespace

template <>
std::string read_error<std::string>(const Json& value) {
  return value.is_string() ? "" : invalid_type(value, "a string");
}
template <>
std::string read_error<bool>(const Json& value) {
  return value.is_boolean() ? "" : invalid_type(value, "a boolean");
}
template <>
std::string read_error<std::uint64_t>(const Json& value) {
  // A negative number or a fraction is refused, so -5 and 5.5 both fail.
  return value.is_number_unsigned() ? "" : invalid_type(value, "u64");
}
template <>
std::string read_error<std::int64_t>(const Json& value) {
  return value.is_number_integer() ? "" : invalid_type(value, "i64");
}
template <>
std::string read_error<Json>(const Json&) {
  // Raw JSON fits whatever it holds, null included.
  return "";
}
template <>
std::string read_error<std::vector<std::string>>(const Json& value) {
  if (!value.is_array()) return invalid_type(value, "a sequence");
  // The first wrong item decides the text, which names that item's type; an empty array passes.
  for (const Json& item : value)
    if (!item.is_string()) return invalid_type(item, "a string");
  return "";
}

}  // namespace platform
