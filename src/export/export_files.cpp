/*
 * Wraps a read-only descriptor of a regular file and turns a failed system call into an OsError
 * that carries the errno text.
 */
#include "src/export/export_files.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace app_lib::export_zip {

std::string os_error_text(int error) {
  return std::string(std::strerror(error)) + " (os error " + std::to_string(error) + ")";
}

InputFile::InputFile(const std::string& path) {
  // Non-blocking, so that opening a pipe does not wait for a writer.
  fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd_ < 0) throw OsError(errno);
  struct stat info {};
  // Opening a folder read-only succeeds, so EISDIR is set by hand; other non-regular kinds keep 0
  // and get the plain text below. The errno of fstat is saved before close can overwrite it.
  const int error = ::fstat(fd_, &info) != 0 ? errno : S_ISDIR(info.st_mode) ? EISDIR : 0;
  if (error != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd_);
    if (error != 0) throw OsError(error);
    throw OsError("not a regular file");
  }
}

InputFile::~InputFile() { ::close(fd_); }

std::uint64_t InputFile::size() const {
  struct stat info {};
  if (::fstat(fd_, &info) != 0) throw OsError(errno);
  return std::uint64_t(info.st_size);
}

std::size_t InputFile::read(void* buffer, std::size_t capacity) {
  for (;;) {
    const ssize_t count = ::read(fd_, buffer, capacity);
    if (count >= 0) return std::size_t(count);
    // A read that a signal interrupted is tried again, not reported.
    if (errno != EINTR) throw OsError(errno);
  }
}

}  // namespace app_lib::export_zip
