/*
 * Writes a hidden temporary file beside the target, then renames it over the target, so a reader
 * of the path finds either the old content or the new. Failures after the temporary file exists go
 * through one catch block that closes and deletes it.
 */
#include "platform/plugins/atomic_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string>

namespace platform::plugins {

namespace {

std::runtime_error system_error(const std::string& what, const std::filesystem::path& path) {
  return std::runtime_error(what + " " + path.string() + ": " + std::strerror(errno));
}

void write_all(int fd, std::string_view bytes, const std::filesystem::path& path) {
  // write may take fewer bytes than asked, so the loop drops what was written and goes on with the
  // rest; EINTR is simply retried.
  while (!bytes.empty()) {
    ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) throw system_error("cannot write", path);
    bytes.remove_prefix(static_cast<size_t>(n));
  }
}

// The mode the replaced file had, or the usual one for a new file.
mode_t target_mode(const std::filesystem::path& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) == 0) return info.st_mode & 07777;
  return 0644;
}

}  // namespace

void write_file_atomically(const std::filesystem::path& path, std::string_view bytes) {
  // The same folder means the same file system, which rename needs. mkstemp replaces the X's in
  // place, so `temp` then holds the real name.
  std::string temp = (path.parent_path() / ("." + path.filename().string() + ".XXXXXX")).string();
  int fd = ::mkstemp(temp.data());
  if (fd < 0) throw system_error("cannot create a file next to", path);
  try {
    write_all(fd, bytes, path);
    // mkstemp creates the file with mode 0600, hence the fchmod. fsync comes before the rename so
    // that the new name does not reach the disk ahead of its data.
    if (::fchmod(fd, target_mode(path)) != 0 || ::fsync(fd) != 0) throw system_error("cannot write", path);
    if (::close(fd) != 0) {
      // A descriptor must not be closed twice, even when close failed; -1 tells the catch block to
      // skip it.
      fd = -1;
      throw system_error("cannot write", path);
    }
    fd = -1;
    if (::rename(temp.c_str(), path.c_str()) != 0) throw system_error("cannot replace", path);
  } catch (...) {
    if (fd >= 0) ::close(fd);
    ::unlink(temp.c_str());
    throw;
  }
}

}  // namespace platform::plugins
