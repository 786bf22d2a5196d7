#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "platform/errors.hpp"
#include "platform/invoke.hpp"

namespace platform {

std::string missing_key_text(std::string_view command, std::string_view key);
std::string invalid_args_text(std::string_view key, std::string_view command, std::string_view reason);
std::string state_not_managed_text(std::string_view field, std::string_view command);

// Why a JSON value cannot be read as T, or empty when it can.
template <class T>
std::string read_error(const Json& value);

namespace detail {
template <class T>
T read_arg(const Invoke& invoke, std::string_view key, const Json& value) {
  std::string reason = read_error<T>(value);
  if (!reason.empty()) throw CommandError(invalid_args_text(key, invoke.command(), reason));
  return value.get<T>();
}
}  // namespace detail

// Reads a required argument by key; a missing key or a value of another type rejects the call.
template <class T>
T required_arg(const Invoke& invoke, std::string_view key) {
  const Json& args = invoke.args();
  auto it = args.is_object() ? args.find(key) : args.end();
  if (it == args.end() || it->is_null()) throw CommandError(missing_key_text(invoke.command(), key));
  return detail::read_arg<T>(invoke, key, *it);
}

// Reads an optional argument: absent and null both mean "not given".
template <class T>
std::optional<T> optional_arg(const Invoke& invoke, std::string_view key) {
  const Json& args = invoke.args();
  auto it = args.is_object() ? args.find(key) : args.end();
  if (it == args.end() || it->is_null()) return std::nullopt;
  return detail::read_arg<T>(invoke, key, *it);
}

}  // namespace platform
