#pragma once
#include <cstdint>
#include <stdexcept>
#include <string>

namespace app_lib::export_zip {

// Files are read in blocks of this size.
constexpr std::size_t file_block_size = 1u << 20;

// A failure of the operating system, described as "{message} (os error {n})".
std::string os_error_text(int error);

// A failure of a file operation, carrying the cause's text.
class OsError : public std::runtime_error {
 public:
  explicit OsError(int error) : std::runtime_error(os_error_text(error)) {}
  explicit OsError(const std::string& text) : std::runtime_error(text) {}
};

// A regular file opened for reading; every failure throws `OsError`. Folders, pipes and devices are
// refused: reading them could block or never end.
class InputFile {
 public:
  explicit InputFile(const std::string& path);
  ~InputFile();
  InputFile(const InputFile&) = delete;
  InputFile& operator=(const InputFile&) = delete;

  std::uint64_t size() const;
  // Reads up to `capacity` bytes; 0 at the end of the file.
  std::size_t read(void* buffer, std::size_t capacity);

 private:
  int fd_ = -1;
};

}  // namespace app_lib::export_zip
