#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace platform::plugins {

// HTTPS only, certificates checked (against `ca_file` too, when given), redirects only to HTTPS.
struct HttpsClient {
  std::string ca_file;

  // The whole body of a small document; throws on any failure or a body over `limit` bytes.
  std::string fetch(const std::string& url, std::size_t limit) const;

  // Streams a body to `sink`; `started` gets the announced length (if any) before the first chunk.
  void download(const std::string& url, const std::function<void(std::optional<std::uint64_t>)>& started,
                const std::function<void(const std::uint8_t*, std::size_t)>& sink) const;
};

}  // namespace platform::plugins
