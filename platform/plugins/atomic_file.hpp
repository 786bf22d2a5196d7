#pragma once
#include <filesystem>
#include <string_view>

namespace platform::plugins {

// Replaces `path` with `bytes` in one step: the bytes go to a temporary file in the same folder, which is
// flushed and renamed over `path`. On failure `path` is left as it was and the error is thrown.
void write_file_atomically(const std::filesystem::path& path, std::string_view bytes);

}  // namespace platform::plugins
