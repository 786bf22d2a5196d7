/*
 * Wraps a read-only descriptor that the constructor opens and the destructor closes, turning
 * failed system calls into an OsError.
 */
#include "src/export_files.hpp"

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
  fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd_ < 0) throw OsError(errno);
  struct stat info {};
  // Reading a folder would fail later with a less telling error; refuse it here.
  if (::fstat(fd_, &info) == 0 && S_ISDIR(info.st_mode)) {
    ::close(fd_);
    // A constructor that throws gets no destructor call, so the descriptor had to be closed by
    // hand first.
    throw OsError(EISDIR);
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
    // May deliver fewer bytes than asked for; 0 means the end of the file.
    const ssize_t count = ::read(fd_, buffer, capacity);
    if (count >= 0) return std::size_t(count);
    if (errno != EINTR) throw OsError(errno);
  }
}

}  // namespace app_lib::export_zip
