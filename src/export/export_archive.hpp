#pragma once
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

#include "src/export/parallel_deflate.hpp"

namespace app_lib::export_zip {

// A streaming ZIP writer over an 8 KiB-buffered file: Deflate level 6, entries dated
// 1980-01-01 00:00:00, a zip64 extra field in every local header, no permissions.
// An entry's bytes are compressed on the worker pool (ParallelDeflate) and stored as they are.
// Each operation throws std::runtime_error with the cause's text.
class ZipArchiveWriter {
 public:
  // Creates or truncates the file; throws OsError.
  explicit ZipArchiveWriter(const std::string& path);
  ~ZipArchiveWriter();
  ZipArchiveWriter(const ZipArchiveWriter&) = delete;
  ZipArchiveWriter& operator=(const ZipArchiveWriter&) = delete;

  void start_entry(const std::string& name);
  void write(std::string_view bytes);
  // Ends the open entry once all its bytes are compressed; the next start_entry or finish does it too.
  void close_entry();
  // Writes the central directory.
  void finish();
  // Flushes the buffer and closes the file.
  void flush();

 private:
  std::FILE* file_ = nullptr;
  void* zip_ = nullptr;
  std::unique_ptr<ParallelDeflate> entry_;
  char buffer_[8192];
};

}  // namespace app_lib::export_zip
