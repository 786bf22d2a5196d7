#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "platform/invoke.hpp"

namespace platform {

class App;

struct SchemeRequest {
  std::string url;
  std::string method;
  Headers headers;  // names in lower case
};

// A part of a file streamed as the body, so large media never sit whole in memory.
struct FileSlice {
  std::filesystem::path path;
  std::uint64_t offset = 0;
  std::uint64_t length = 0;
};

struct SchemeResponse {
  int status = 200;
  Headers headers;
  std::string body;
  std::optional<FileSlice> file;  // when set, streamed instead of `body`
};

using SchemeHandler = std::function<SchemeResponse(App&, const SchemeRequest&)>;

}  // namespace platform
