/*
 * Reads the process's own executable link once, in a thread-safe static initialiser; a failed read
 * is remembered as well.
 */
#include "platform/program.hpp"

namespace platform {

const std::filesystem::path& program_path() {
  static const std::filesystem::path path = [] {
    std::error_code error;
    std::filesystem::path resolved = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::filesystem::path() : resolved;
  }();
  return path;
}

}  // namespace platform
