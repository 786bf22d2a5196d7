#pragma once
#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/scheme.hpp"

namespace platform::plugins {

struct ByteRange {
  std::uint64_t first = 0;
  std::uint64_t last = 0;  // inclusive
};

enum class RangeKind { none, satisfiable, unsatisfiable };

// A single "bytes=" range of a file of `size` bytes. Several ranges, or a header that is not a byte range,
// count as none: the whole file is served.
RangeKind parse_range(std::string_view header, std::uint64_t size, ByteRange& range);

// The file-serving scheme: "asset://localhost/<encoded path>" or "http://asset.localhost/<encoded path>".
// Serves only files inside the file-system scope, streamed, with single byte ranges for media seeking.
SchemeResponse serve_asset(App& app, const SchemeRequest& request);

}  // namespace platform::plugins
