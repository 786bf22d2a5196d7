/*
 * Writes a ZIP archive entry by entry: ParallelDeflate compresses the data, and minizip adds the
 * headers and the central directory around it. Starting an entry closes the one before; finish
 * closes the last and writes the directory, and flush, called after it, closes the file and
 * reports late write errors. The destructor releases whatever is still open without reporting
 * anything.
 */
#include "src/export/export_archive.hpp"

#include <minizip/zip.h>

#include <cerrno>
#include <stdexcept>

#include "src/export/export_files.hpp"

namespace app_lib::export_zip {

namespace {

// Stated in the headers; the bytes themselves come compressed at this level from ParallelDeflate.
constexpr int deflate_level = 6;

std::string zip_error_text(int code) {
  switch (code) {
    case ZIP_ERRNO:
      // Meaningful only because callers set errno to 0 before the minizip call.
      return errno != 0 ? os_error_text(errno) : "I/O error";
    case ZIP_PARAMERROR:
      return "invalid parameter";
    case ZIP_BADZIPFILE:
      return "bad zip file";
    case ZIP_INTERNALERROR:
      return "internal error";
    default:
      return zError(code);
  }
}

void check(int code) {
  if (code != ZIP_OK) throw std::runtime_error(zip_error_text(code));
}

// The writer works on our already opened FILE*, which we close ourselves.
voidpf ZCALLBACK use_open_file(voidpf opaque, const void*, int) { return opaque; }
int ZCALLBACK keep_file_open(voidpf, voidpf) { return 0; }

}  // namespace

ZipArchiveWriter::ZipArchiveWriter(const std::string& path) {
  file_ = std::fopen(path.c_str(), "wb");
  if (!file_) throw OsError(errno);
  std::setvbuf(file_, buffer_, _IOFBF, sizeof buffer_);
  zlib_filefunc64_def functions;
  fill_fopen64_filefunc(&functions);
  functions.zopen64_file = use_open_file;
  functions.zclose_file = keep_file_open;
  functions.opaque = file_;
  zip_ = zipOpen2_64(path.c_str(), APPEND_STATUS_CREATE, nullptr, &functions);
}

ZipArchiveWriter::~ZipArchiveWriter() {
  // The entry goes first because its callback writes through zip_, and the archive before the file
  // because zipClose still writes to it.
  entry_.reset();
  if (zip_) zipClose(static_cast<zipFile>(zip_), nullptr);
  if (file_) std::fclose(file_);
}

void ZipArchiveWriter::start_entry(const std::string& name) {
  if (!zip_) throw std::runtime_error("out of memory");
  close_entry();
  zip_fileinfo info{};
  // A fixed date, the earliest that ZIP can state, keeps the headers independent of the time of
  // export.
  info.tmz_date.tm_year = 1980;
  info.tmz_date.tm_mon = 0;
  info.tmz_date.tm_mday = 1;
  errno = 0;
  // The 1 after the level selects raw mode: minizip stores the bytes as they come and needs size
  // and checksum at the close. The last 1 enables ZIP64 for very large entries.
  check(zipOpenNewFileInZip4_64(static_cast<zipFile>(zip_), name.c_str(), &info, nullptr, 0, nullptr, 0,
                                nullptr, Z_DEFLATED, deflate_level, 1, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY,
                                nullptr, 0, 0, 0, 1));
  entry_ = std::make_unique<ParallelDeflate>([zip = static_cast<zipFile>(zip_)](std::string_view compressed) {
    errno = 0;
    check(zipWriteInFileInZip(zip, compressed.data(), unsigned(compressed.size())));
  });
}

// Needs an entry opened by start_entry, as entry_ is null otherwise.
void ZipArchiveWriter::write(std::string_view bytes) { entry_->write(bytes); }

void ZipArchiveWriter::close_entry() {
  if (!entry_) return;
  const ParallelDeflate::Totals totals = entry_->finish();
  entry_.reset();
  errno = 0;
  check(zipCloseFileInZipRaw64(static_cast<zipFile>(zip_), totals.size, totals.crc));
}

void ZipArchiveWriter::finish() {
  close_entry();
  errno = 0;
  const int code = zipClose(static_cast<zipFile>(zip_), nullptr);
  // Cleared before the check, since zipClose frees the handle even when it fails and the
  // destructor must not close it again.
  zip_ = nullptr;
  check(code);
}

void ZipArchiveWriter::flush() {
  std::FILE* file = file_;
  file_ = nullptr;
  const bool flushed = std::fflush(file) == 0;
  // Saved at once because fclose may overwrite errno; the file is closed even after a failed
  // flush.
  const int error = errno;
  const bool closed = std::fclose(file) == 0;
  if (!flushed) throw OsError(error);
  if (!closed) throw OsError(errno);
}

}  // namespace app_lib::export_zip
