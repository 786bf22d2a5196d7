/*
 * Reads a request head from a socket, takes it apart, writes answers back and opens files for
 * reading. Failed socket calls go through `retry`, which decides whether to repeat them; what it
 * gives up on becomes a StreamError, except while finish_connection drains. `retry` relies on
 * `before_waiting`, a pointer kept per thread, which answer_until_waiting sets so that a
 * non-blocking socket is served at once and turned blocking when it first has to wait. Query text
 * stays percent-encoded until decode_form has split it.
 */
#include "src/serving/http_head.hpp"

#include <fcntl.h>
#include <glib.h>
#include <pthread.h>
#include <sys/ioctl.h>
#include <sys/sendfile.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/uio.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <climits>
#include <csignal>
#include <cstring>
#include <memory>
#include <vector>

namespace app_lib::http_head {

namespace {

bool is_ascii_space(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v';
}

std::string_view trim(std::string_view text) {
  while (!text.empty() && is_ascii_space(text.front())) text.remove_prefix(1);
  while (!text.empty() && is_ascii_space(text.back())) text.remove_suffix(1);
  return text;
}

// Invalid bytes are replaced with U+FFFD instead of refused, so the result is valid UTF-8 but can
// be longer than the input.
std::string lossy_utf8(std::string_view bytes) {
  std::unique_ptr<gchar, decltype(&g_free)> valid(
      g_utf8_make_valid(bytes.data(), static_cast<gssize>(bytes.size())), g_free);
  return valid.get();
}

std::string plus_to_space(std::string_view text) {
  std::string result(text);
  for (char& c : result)
    if (c == '+') c = ' ';
  return result;
}

std::string form_component(std::string_view raw) {
  // Plus signs go first, so that an encoded one survives: "a+b%2Bc" becomes "a b+c".
  std::string text = plus_to_space(raw);
  auto decoded = percent_decode(text);
  // A malformed escape such as "%zz" does not fail the request; the text is then kept with its
  // percent signs.
  return lossy_utf8(decoded ? *decoded : text);
}

// Applies to each blocking call on its own. A call that runs out of time fails with EAGAIN.
bool set_timeout(int socket, int option, int seconds) {
  timeval timeout{seconds, 0};
  return setsockopt(socket, SOL_SOCKET, option, &timeout, sizeof timeout) == 0;
}

const sigset_t& pipe_signal() {
  // Built once, on first use; such initialisation is thread-safe.
  static const sigset_t set = [] {
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, SIGPIPE);
    return only;
  }();
  return set;
}

// Set while a connection is answered without waiting (answer_until_waiting).
thread_local const std::function<void()>* before_waiting = nullptr;

// After a call on `socket` failed: whether to try it again, now that the socket waits.
bool retry(int socket) {
  if (errno == EINTR) return true;
  // Without `before_waiting` the socket is a blocking one, where EAGAIN means that its timeout ran
  // out, so the call is not repeated.
  if (errno != EAGAIN || before_waiting == nullptr) return false;
  // Cleared before the call, so the callback runs at most once for each answer, and a later EAGAIN
  // counts as a timeout.
  std::exchange(before_waiting, nullptr)->operator()();
  int blocking = 0;
  // Turns non-blocking mode off, so the repeated call waits in the kernel instead of spinning.
  if (ioctl(socket, FIONBIO, &blocking) != 0) throw StreamError(errno);
  return true;
}

void send_all(int socket, std::string_view data) {
  while (!data.empty()) {
    // MSG_NOSIGNAL makes a closed peer an EPIPE error instead of a signal that would end the
    // process.
    ssize_t sent = send(socket, data.data(), data.size(), MSG_NOSIGNAL);
    if (sent < 0 && retry(socket)) continue;
    if (sent < 0) throw StreamError(errno);
    // send may take just part of the data; the loop goes on with the rest.
    data.remove_prefix(static_cast<std::size_t>(sent));
  }
}

void send_head_and_body(int socket, std::string_view head, std::string_view body) {
  iovec parts[2] = {{const_cast<char*>(head.data()), head.size()},
                    {const_cast<char*>(body.data()), body.size()}};
  msghdr message{};
  message.msg_iov = parts;
  message.msg_iovlen = 2;
  ssize_t sent;
  do sent = sendmsg(socket, &message, MSG_NOSIGNAL);
  while (sent < 0 && retry(socket));
  if (sent < 0) throw StreamError(errno);
  // What one call did not take goes by plain sends.
  std::size_t done = static_cast<std::size_t>(sent);
  // With a head of 200 bytes, 150 sent leaves 50 of the head and the whole body; 700 sent leaves
  // the body from byte 500.
  if (done < head.size()) send_all(socket, head.substr(done));
  send_all(socket, body.substr(done < head.size() ? 0 : done - head.size()));
}

}  // namespace

StreamError::StreamError(int error_number) : std::runtime_error(std::strerror(error_number)) {}

std::string read_request_head(int socket) {
  // A steady clock, so that setting the system time neither shortens nor extends the deadline.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(REQUEST_HEAD_TIMEOUT_SECONDS);
  std::string buffer;
  char chunk[READ_CHUNK_BYTES];
  for (;;) {
    // A client sending its head a byte at a time would otherwise renew the read timeout with every byte.
    if (std::chrono::steady_clock::now() > deadline) throw StreamError(ETIMEDOUT);
    ssize_t count = recv(socket, chunk, sizeof chunk, 0);
    if (count < 0 && retry(socket)) continue;
    if (count < 0) throw StreamError(errno);
    // The peer closed its side: what has arrived is returned, even if incomplete or empty.
    if (count == 0) break;
    // The empty line may straddle two reads: look back three bytes.
    std::size_t from = buffer.size() < 3 ? 0 : buffer.size() - 3;
    buffer.append(chunk, static_cast<std::size_t>(count));
    if (buffer.find("\r\n\r\n", from) != std::string::npos) break;
    // Too long a head is no error here, reading just stops. The test follows the append, so the
    // buffer can exceed the limit by up to one chunk.
    if (buffer.size() > MAX_REQUEST_HEAD_BYTES) break;
  }
  return lossy_utf8(buffer);
}

RequestLine parse_request_line(const std::string& head) {
  std::string_view line(head);
  // Without a line break find gives npos, and substr then keeps the whole text.
  line = line.substr(0, line.find("\r\n"));
  std::vector<std::string> tokens;
  std::size_t pos = 0;
  while (tokens.size() < 2) {
    while (pos < line.size() && is_ascii_space(line[pos])) ++pos;
    if (pos == line.size()) break;
    std::size_t end = pos;
    while (end < line.size() && !is_ascii_space(line[end])) ++end;
    tokens.emplace_back(line.substr(pos, end - pos));
    pos = end;
  }
  // Missing tokens become empty strings, so an empty head gives an empty method and target. "GET
  // /a HTTP/1.1" gives "GET" and "/a"; the version is not looked at.
  tokens.resize(2);
  return {tokens[0], tokens[1]};
}

// Returns the first match, with names compared regardless of case. A header without a value gives
// an empty string, not nullopt.
std::optional<std::string> find_header(const std::string& head, std::string_view name) {
  std::string_view rest(head);
  bool request_line = true;
  while (!rest.empty()) {
    std::size_t end = rest.find('\n');
    std::string_view line = rest.substr(0, end);
    // Lines are split at the line feed alone; trim takes off the carriage return.
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    // The request line is skipped, as a colon in its target would make it look like a header.
    if (std::exchange(request_line, false)) continue;
    std::size_t colon = line.find(':');
    if (colon == std::string_view::npos) continue;
    if (to_ascii_lower(trim(line.substr(0, colon))) == to_ascii_lower(name))
      return std::string(trim(line.substr(colon + 1)));
  }
  return std::nullopt;
}

std::optional<TargetUrl> parse_target(const std::string& target) {
  // GLib needs a full URI, so a fixed origin goes in front: "/m?path=%2Fa" yields the path "/m"
  // and the query "path=%2Fa". The flags keep the escapes, which are decoded later, once.
  std::string text = "http://localhost" + target;
  GUri* uri =
      g_uri_parse(text.c_str(), GUriFlags(G_URI_FLAGS_ENCODED | G_URI_FLAGS_SCHEME_NORMALIZE), nullptr);
  if (!uri) return std::nullopt;
  const char* path = g_uri_get_path(uri);
  const char* query = g_uri_get_query(uri);
  // Copies both texts, which belong to `uri`, before it is released.
  TargetUrl url{*path ? path : "/", query ? query : ""};
  g_uri_unref(uri);
  return url;
}

// Splits before decoding, so "%26" or "%3D" inside a value does not end it. "a=1&&b&c=x=y" gives a
// with "1", b with an empty value and c with "x=y".
std::vector<std::pair<std::string, std::string>> decode_form(std::string_view query) {
  std::vector<std::pair<std::string, std::string>> pairs;
  while (!query.empty()) {
    std::size_t end = query.find('&');
    std::string_view piece = query.substr(0, end);
    query = end == std::string_view::npos ? std::string_view() : query.substr(end + 1);
    if (piece.empty()) continue;
    std::size_t equals = piece.find('=');
    std::string_view value = equals == std::string_view::npos ? std::string_view() : piece.substr(equals + 1);
    pairs.emplace_back(form_component(piece.substr(0, equals)), form_component(value));
  }
  return pairs;
}

std::optional<std::string> first_form_value(std::string_view query, std::string_view key) {
  for (auto& [name, value] : decode_form(query))
    if (name == key) return std::move(value);
  return std::nullopt;
}

std::optional<std::string> percent_decode(std::string_view segment) {
  // Works with a length instead of a terminator, so the decoded bytes may contain a NUL.
  GBytes* bytes = g_uri_unescape_bytes(segment.data(), static_cast<gssize>(segment.size()), nullptr, nullptr);
  if (!bytes) return std::nullopt;
  gsize size = 0;
  const auto* data = static_cast<const char*>(g_bytes_get_data(bytes, &size));
  // GLib may return null for empty data, which a string must not be built from.
  std::string decoded(data ? data : "", size);
  g_bytes_unref(bytes);
  return decoded;
}

std::string_view reason_phrase(int status) {
  switch (status) {
    case 200:
      return "OK";
    case 204:
      return "No Content";
    case 206:
      return "Partial Content";
    case 400:
      return "Bad Request";
    case 404:
      return "Not Found";
    case 405:
      return "Method Not Allowed";
    case 416:
      return "Range Not Satisfiable";
    default:
      return "Internal Server Error";
  }
}

std::string to_ascii_lower(std::string_view text) {
  std::string lower(text);
  // Independent of the locale; bytes outside ASCII stay unchanged.
  for (char& c : lower) c = g_ascii_tolower(c);
  return lower;
}

namespace {

void send_file(int socket, int file, std::uint64_t offset, std::uint64_t length) {
  // sendfile has no MSG_NOSIGNAL: connection threads keep SIGPIPE blocked (start_detached_thread), and one
  // raised by a peer that went away is taken off again here.
  int error = 0;
  while (length > 0) {
    // sendfile moves this copy; `offset` advances by what was really sent, so a retry starts at
    // the right byte.
    off_t position = static_cast<off_t>(offset);
    // At most 1 GiB is asked for in one call, so 3 GiB take at least three rounds.
    std::size_t chunk = length < (1u << 30) ? static_cast<std::size_t>(length) : (1u << 30);
    ssize_t sent = sendfile(socket, file, &position, chunk);
    if (sent < 0 && retry(socket)) continue;
    if (sent < 0) error = errno;
    if (sent <= 0) break;  // an error, or the file ended early
    offset += static_cast<std::uint64_t>(sent);
    length -= static_cast<std::uint64_t>(sent);
  }
  if (error == EPIPE) {
    // A zero timeout takes the pending signal, or returns at once when there is none. `error` was
    // saved earlier because this call can change errno.
    timespec no_wait{0, 0};
    sigtimedwait(&pipe_signal(), nullptr, &no_wait);
  }
  if (error) throw StreamError(error);
}

}  // namespace

// Runs `answer`, calling `before` if a socket call has to wait. Both ways out reset the pointer,
// which would otherwise outlive `before` and affect the next answer on this thread.
void answer_until_waiting(const std::function<void()>& before, const std::function<void()>& answer) {
  before_waiting = &before;
  try {
    answer();
  } catch (...) {
    before_waiting = nullptr;
    throw;
  }
  before_waiting = nullptr;
}

void write_all(int socket, std::string_view data) { send_all(socket, data); }

void write_head_and_body(int socket, std::string head, int file, std::uint64_t offset, std::uint64_t length) {
  constexpr std::uint64_t small_body = 64 * 1024;
  // A negative `file` stands for an answer without a body.
  if (file < 0 || length == 0) return write_all(socket, head);
  if (length > small_body) {
    // The head leaves on its own at once. Held back (MSG_MORE) to share the body's first packet, it made
    // the body go in fewer, larger segments that cost the reader more: 1 MiB files at 32 connections
    // took the client about 15 % more processor time and were served about 15 % slower.
    send_all(socket, head);
    return send_file(socket, file, offset, length);
  }
  // A small body is read onto the stack and leaves with the head in one call: for the short ranges a
  // player seeks with, that costs less than a second call and sendfile's setup.
  char body[small_body];
  std::size_t size = 0;
  while (size < length) {
    // pread takes an explicit offset and leaves the descriptor's own position alone. It may return
    // less than asked, hence the loop.
    ssize_t got = pread(file, body + size, length - size, static_cast<off_t>(offset + size));
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) throw StreamError(errno);
    if (got == 0) break;  // the file ended early
    size += static_cast<std::size_t>(got);
  }
  send_head_and_body(socket, head, std::string_view(body, size));
}

// Closing a socket with unread input makes TCP reset the connection, which can destroy an answer
// still on its way. When input is left, the sending side is closed first and the rest is read and
// thrown away, within limits of size and waiting time.
void finish_connection(int socket) {
  constexpr int drain_timeout_seconds = 2;
  int unread = 0;
  if (ioctl(socket, FIONREAD, &unread) == 0 && unread == 0) return;
  if (shutdown(socket, SHUT_WR) != 0 || !set_read_timeout(socket, drain_timeout_seconds)) return;
  char chunk[READ_CHUNK_BYTES];
  std::size_t drained = 0;
  while (drained < MAX_REQUEST_HEAD_BYTES) {
    ssize_t count = recv(socket, chunk, sizeof chunk, 0);
    // An interrupted read is repeated; other failures just end the draining, as the answer has
    // already been written.
    if (count < 0 && retry(socket)) continue;
    if (count <= 0) return;
    drained += static_cast<std::size_t>(count);
  }
}

int start_detached_thread(std::function<void()> task) {
  // Small stacks: the C library keeps them for reuse, so a thread per connection stays cheap.
  constexpr std::size_t stack_size = 512 * 1024;
  pthread_attr_t attributes;
  pthread_attr_init(&attributes);
  pthread_attr_setstacksize(&attributes, stack_size);
  pthread_attr_setdetachstate(&attributes, PTHREAD_CREATE_DETACHED);
  // The task moves to the heap because it must outlive this call; the new thread takes ownership
  // of it.
  auto* boxed = new std::function<void()>(std::move(task));
  pthread_t thread;
  int error = pthread_create(
      &thread, &attributes,
      [](void* data) -> void* {
        std::unique_ptr<std::function<void()>> owned(static_cast<std::function<void()>*>(data));
        // Blocked before the task runs, so no write of the task can meet the signal unblocked.
        pthread_sigmask(SIG_BLOCK, &pipe_signal(), nullptr);
        (*owned)();
        return nullptr;
      },
      boxed);
  pthread_attr_destroy(&attributes);
  // No thread was created, so the task still belongs to this function.
  if (error) delete boxed;
  return error;
}

bool set_read_timeout(int socket, int seconds) { return set_timeout(socket, SO_RCVTIMEO, seconds); }

bool set_write_timeout(int socket, int seconds) { return set_timeout(socket, SO_SNDTIMEO, seconds); }

namespace {

// The kernel's own name for an open file: where it is now, whatever the path said.
std::optional<std::filesystem::path> open_file_path(int file) {
  const std::string link = "/proc/self/fd/" + std::to_string(file);
  char name[PATH_MAX];
  ssize_t size = readlink(link.c_str(), name, sizeof name);
  if (size < 0) return std::nullopt;
  // readlink adds no terminator, so the size sets the end. A result that fills the buffer may have
  // been cut and is read again below.
  if (static_cast<std::size_t>(size) < sizeof name) return std::filesystem::path(std::string(name, size));
  std::error_code error;  // a longer name than the buffer holds
  std::filesystem::path long_name = std::filesystem::read_symlink(link, error);
  if (error) return std::nullopt;
  return long_name;
}

}  // namespace

std::optional<OpenedFile> open_for_reading(const std::filesystem::path& path, int& error) {
  // A NUL would make open see a shorter path than the caller gave.
  if (path.empty() || path.native().find('\0') != std::string::npos) {
    error = ENOENT;
    return std::nullopt;
  }
  // O_NONBLOCK keeps the open from hanging on a named pipe that has no writer; for regular files
  // it changes nothing.
  Descriptor file(open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  if (!file) {
    error = errno;
    return std::nullopt;
  }
  struct stat info {};
  std::optional<std::filesystem::path> canonical = open_file_path(file.get());
  // Objects without a place in the file system have names like "pipe:[123]", which are not
  // absolute and are refused.
  if (!canonical || !canonical->is_absolute() || fstat(file.get(), &info) != 0) {
    error = EIO;
    return std::nullopt;
  }
  return OpenedFile{std::move(file), std::move(*canonical), S_ISREG(info.st_mode),
                    static_cast<std::uint64_t>(info.st_size)};
}

Descriptor& Descriptor::operator=(Descriptor&& other) noexcept {
  if (this != &other) {
    // The descriptor held so far is closed first, or it would leak; the test above keeps a
    // self-move from closing the one to be kept.
    if (fd_ >= 0) close(fd_);
    fd_ = std::exchange(other.fd_, -1);
  }
  return *this;
}

Descriptor::~Descriptor() {
  if (fd_ >= 0) close(fd_);
}

}  // namespace app_lib::http_head
