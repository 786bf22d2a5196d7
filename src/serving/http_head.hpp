#pragma once
// What the loopback servers share: reading a request head from a stream, its request line, headers and
// target, form decoding, writing to the stream without SIGPIPE, and checks that keep a served file where
// it was found.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace app_lib::http_head {

inline constexpr std::size_t READ_CHUNK_BYTES = 4096;
inline constexpr std::size_t MAX_REQUEST_HEAD_BYTES = 65536;
// A client that has not sent its whole request head within this long is let go: idle connections must
// not hold the process's descriptors and threads.
inline constexpr int REQUEST_HEAD_TIMEOUT_SECONDS = 10;
// The connections one server answers at once; more are closed as soon as they are accepted, so that no
// number of clients can use up the descriptors the editor's own files and databases need.
inline constexpr std::size_t MAX_CONNECTIONS_PER_SERVER = 64;

// A failed read or write on a connection: the operating system's error text.
class StreamError : public std::runtime_error {
 public:
  explicit StreamError(int error_number);
};

// Reads until the empty line, the peer's end of stream or the size limit; decoded as UTF-8 with invalid
// sequences replaced. Throws StreamError on a failed read, or when the head has not come whole within
// REQUEST_HEAD_TIMEOUT_SECONDS (each read waiting at most the socket's read timeout).
std::string read_request_head(int socket);

struct RequestLine {
  std::string method;
  std::string target;
};
RequestLine parse_request_line(const std::string& head);

// The value of the first header line after the request line named `name` (ASCII case ignored), trimmed.
std::optional<std::string> find_header(const std::string& head, std::string_view name);

struct TargetUrl {
  std::string path;   // percent-encoded, dot segments removed, "/" at least
  std::string query;  // as received, empty when there is none
};
// "http://localhost" + target parsed as a URL; nothing when it does not parse.
std::optional<TargetUrl> parse_target(const std::string& target);

// application/x-www-form-urlencoded pairs in order; invalid UTF-8 replaced.
std::vector<std::pair<std::string, std::string>> decode_form(std::string_view query);

// The value of the first pair named exactly `key`.
std::optional<std::string> first_form_value(std::string_view query, std::string_view key);

// Percent-decoded bytes of one path segment; nothing when an escape is malformed.
std::optional<std::string> percent_decode(std::string_view segment);

std::string_view reason_phrase(int status);
std::string to_ascii_lower(std::string_view text);

// Runs `answer`, which reads and writes a non-blocking socket through this module: the first read or write
// that would wait runs `before_waiting` once, makes that socket blocking and goes on.
void answer_until_waiting(const std::function<void()>& before_waiting, const std::function<void()>& answer);

// Writes everything or throws StreamError; a peer that went away never raises SIGPIPE.
void write_all(int socket, std::string_view data);

// Writes a header block, then `length` bytes of `file` from `offset` (or until the file ends) unless `file`
// is -1. A body of up to 64 KiB travels with the block in one write; a larger one follows by sendfile,
// only on threads made by start_detached_thread, which keep SIGPIPE blocked.
void write_head_and_body(int socket, std::string head, int file, std::uint64_t offset, std::uint64_t length);

// Ends a connection after its response. When request bytes are still unread it half-closes and reads what
// the peer still sends until it closes: closing over unread bytes sends a reset that can destroy the
// response.
void finish_connection(int socket);

// Runs `task` on a new detached thread with a small stack and SIGPIPE blocked. Returns 0, or the error
// number when no thread could be made.
int start_detached_thread(std::function<void()> task);

// Sets read and write timeouts on a connection; false with errno set when the system refuses.
bool set_read_timeout(int socket, int seconds);
bool set_write_timeout(int socket, int seconds);

// Owns one descriptor and closes it when dropped.
class Descriptor {
 public:
  explicit Descriptor(int fd = -1) : fd_(fd) {}
  Descriptor(Descriptor&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  Descriptor& operator=(Descriptor&& other) noexcept;
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  ~Descriptor();
  int get() const { return fd_; }
  int release() { return std::exchange(fd_, -1); }
  explicit operator bool() const { return fd_ >= 0; }

 private:
  int fd_;
};

struct OpenedFile {
  Descriptor file;
  std::filesystem::path canonical;  // absolute, no links, no "." or ".."
  bool regular = false;
  std::uint64_t length = 0;
};

// Opens `path` for reading (links followed; a FIFO cannot hold the open) and tells where the opened file
// really is, so that checks made on that place cannot be outwitted by links changed in between.
// Nothing when that fails; `error` then holds the open's error number, or EIO when the open file's place
// or metadata cannot be read.
std::optional<OpenedFile> open_for_reading(const std::filesystem::path& path, int& error);

}  // namespace app_lib::http_head
