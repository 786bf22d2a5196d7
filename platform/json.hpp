#pragma once
#include <nlohmann/json.hpp>

namespace platform {
// Objects keep their key order: rows and records reach the page in the order they were built.
using Json = nlohmann::ordered_json;
}  // namespace platform
