/*
 * Serves media files of projects over HTTP on a loopback port that the system picks. create binds
 * the port and starts the accept thread; each accepted socket is handed to a connection thread,
 * where run_connection sets the timeouts, handle_connection reads and checks one request, and
 * serve_file sends the file. Connections share the settings, which are never changed, and the
 * `stopping` flag is how the destructor ends the accept loop. A request passes its checks in a
 * fixed order, the host before the path, and files are looked for by canonical path alone.
 */
#include "src/project_media_server.hpp"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <system_error>
#include <vector>

#include "platform/fs_scope.hpp"
#include "src/http_head.hpp"
#include "src/lib.hpp"

namespace fs = std::filesystem;

namespace app_lib::project_media_server {

namespace {

using http_head::Descriptor;

// Limits a single wait for the socket, not the whole transfer: a long file may take longer as long
// as bytes keep moving.
constexpr int CLIENT_IO_TIMEOUT_SECONDS = 300;
constexpr auto ACCEPT_RETRY_DELAY = std::chrono::milliseconds(25);
constexpr std::string_view TEXT_PLAIN = "text/plain; charset=utf-8";

using ExtraHeaders = std::vector<std::pair<std::string, std::string>>;

// Names and values in `extra` go in as they stand, so they must not contain line breaks.
// "Connection: close" matches the one request that handle_connection reads.
std::string header_block(const ConnectionSettings& settings, int status, std::string_view type,
                         std::uint64_t length, const ExtraHeaders& extra) {
  std::string block = "HTTP/1.1 " + std::to_string(status) + " " + std::string(http_head::reason_phrase(status)) +
                      "\r\nAccess-Control-Allow-Origin: " + settings.allowed_origin +
                      "\r\nAccess-Control-Allow-Methods: GET, HEAD, OPTIONS"
                      "\r\nAccess-Control-Allow-Headers: Range, Content-Type"
                      "\r\nCache-Control: no-store\r\nConnection: close\r\nContent-Type: " +
                      std::string(type) + "\r\nContent-Length: " + std::to_string(length) + "\r\n";
  for (const auto& [name, value] : extra) block += name + ": " + value + "\r\n";
  return block + "\r\n";
}

void write_headers(int socket, const ConnectionSettings& settings, int status, std::string_view type,
                   std::uint64_t length, const ExtraHeaders& extra) {
  http_head::write_all(socket, header_block(settings, status, type, length, extra));
}

void write_simple_response(int socket, const ConnectionSettings& settings, int status, std::string_view body,
                           const ExtraHeaders& extra = {}) {
  // Joined into one buffer so that the short answer goes out in one write.
  http_head::write_all(socket, header_block(settings, status, TEXT_PLAIN, body.size(), extra) + std::string(body));
}

// Accepts decimal digits with an optional leading plus; empty text, a lone "+", spaces and a minus
// sign give no value.
std::optional<std::uint64_t> parse_number(std::string_view text) {
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty()) return std::nullopt;
  std::uint64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    std::uint64_t digit = static_cast<std::uint64_t>(c - '0');
    // Tests before multiplying, as unsigned overflow would wrap unnoticed: 18446744073709551615
    // still passes, while the same number ending in 6 is refused.
    if (value > (UINT64_MAX - digit) / 10) return std::nullopt;
    value = value * 10 + digit;
  }
  return value;
}

// The canonical regular file that `text` names, or an empty path.
fs::path canonical_regular_file(const std::string& text) {
  // A NUL would cut the name short in the system calls.
  if (text.find('\0') != std::string::npos) return {};
  fs::path canonical = platform::canonical_form(text);
  std::error_code error;
  if (canonical.empty() || !fs::is_regular_file(canonical, error)) return {};
  return canonical;
}

void serve_file(int socket, const ConnectionSettings& settings, bool head_only, const fs::path& canonical,
                std::string_view type, const std::optional<std::string>& range) {
  Descriptor file(http_head::open_without_links(canonical));
  if (!file) return write_simple_response(socket, settings, 404, "File not found");
  // Type and length are taken from the open descriptor, so they belong to the very file that is
  // sent, even if the path was replaced after the earlier checks.
  struct stat info {};
  if (fstat(file.get(), &info) != 0) return write_simple_response(socket, settings, 500, "Failed to read file metadata");
  if (!S_ISREG(info.st_mode)) return write_simple_response(socket, settings, 404, "File not found");
  auto length = static_cast<std::uint64_t>(info.st_size);
  std::string total = std::to_string(length);
  ParsedByteRange parsed = parse_byte_range(range, length);
  // The 416 answer names the real length, which lets the client ask again with a range that fits.
  if (std::holds_alternative<Unsatisfiable>(parsed))
    return write_simple_response(socket, settings, 416, "", {{"Content-Range", "bytes */" + total}});
  if (auto* part = std::get_if<Satisfiable>(&parsed)) {
    // Both ends are inclusive: 0 to 99 is 100 bytes.
    std::uint64_t size = part->end - part->start + 1;
    std::string content_range = "bytes " + std::to_string(part->start) + "-" + std::to_string(part->end) + "/" + total;
    write_headers(socket, settings, 206, type, size, {{"Accept-Ranges", "bytes"}, {"Content-Range", content_range}});
    // HEAD gets the same headers as GET, with the length the body would have had, but no body.
    if (!head_only) http_head::send_file(socket, file.get(), part->start, size);
    return;
  }
  // Accept-Ranges is sent with whole files too, which tells a player that it can seek.
  write_headers(socket, settings, 200, type, length, {{"Accept-Ranges", "bytes"}});
  if (!head_only) http_head::send_file(socket, file.get(), 0, length);
}

void run_connection(int socket, std::shared_ptr<const ConnectionSettings> settings) {
  // Owns the socket from here on, so it is closed on each way out, including the early return and
  // an exception.
  Descriptor stream(socket);
  if (!http_head::set_read_timeout(socket, CLIENT_IO_TIMEOUT_SECONDS) ||
      !http_head::set_write_timeout(socket, CLIENT_IO_TIMEOUT_SECONDS))
    return;
  try {
    handle_connection(socket, *settings);
    // Must come before the socket closes: unread input at that moment could cost the peer the end
    // of the answer.
    http_head::finish_connection(socket);
  } catch (const http_head::StreamError&) {
    // The peer went away or stalled: nothing to answer.
  }
}

void accept_connections(int listener, std::shared_ptr<const ConnectionSettings> settings,
                        std::shared_ptr<std::atomic<bool>> stopping) {
  while (!stopping->load()) {
    // Blocks until a client connects or the destructor shuts the listener down, after which the
    // loop condition sees the flag.
    int socket = accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
    if (socket < 0) {
      // Back off so that a lasting failure (out of descriptors) does not spin.
      if (errno != EINTR) std::this_thread::sleep_for(ACCEPT_RETRY_DELAY);
      continue;
    }
    // The job keeps its own reference to the settings, because a connection may outlast this loop.
    // A result other than 0 means no thread took the socket, so it is closed here.
    if (http_head::run_on_connection_thread([socket, settings] { run_connection(socket, settings); }) != 0)
      close(socket);
  }
}

}  // namespace

std::optional<std::string_view> media_type_for(std::string_view url_path) {
  // The path is lowered and the suffixes are not, so the table has to hold lower-case ones. The
  // first matching row wins.
  std::string lower = http_head::to_ascii_lower(url_path);
  for (const MediaTypeRow& row : MEDIA_TYPES_BY_EXTENSION)
    if (lower.ends_with(row.suffix)) return row.media_type;
  return std::nullopt;
}

bool in_project_files_folder(const fs::path& canonical) {
  std::error_code error;
  // Walks from the file towards the root. For "/p/files/a/b.png" the folder "/p/files" matches
  // when "/p/project.db" exists; a "files" folder without that neighbour is passed over and the
  // walk goes on upwards.
  for (fs::path folder = canonical; folder.has_relative_path(); folder = folder.parent_path()) {
    if (folder.filename() != "files") continue;
    // The comparison refuses a file that is itself called "files" and lies beside project.db.
    if (fs::is_regular_file(folder.parent_path() / "project.db", error))
      return canonical != folder;
  }
  return false;
}

// Understands one range in bytes. With a length of 1000, "bytes=0-99" gives 0 to 99, "bytes=900-"
// gives 900 to 999 and "bytes=-200" gives 800 to 999. A list such as "bytes=0-1,5-9" fails, since
// "1,5-9" is not a number.
ParsedByteRange parse_byte_range(const std::optional<std::string>& header, std::uint64_t length) {
  if (!header) return NoRange{};
  std::string_view value(*header);
  if (!value.starts_with("bytes=")) return Unsatisfiable{};
  std::string_view spec = value.substr(6);
  std::size_t dash = spec.find('-');
  if (dash == std::string_view::npos) return Unsatisfiable{};
  std::string_view first = spec.substr(0, dash), second = spec.substr(dash + 1);
  if (!first.empty()) {
    auto start = parse_number(first);
    // In an empty file no start fits, so `length - 1` below is never computed from 0.
    if (!start || *start >= length) return Unsatisfiable{};
    if (second.empty()) return Satisfiable{*start, length - 1};
    auto end = parse_number(second);
    if (!end || *end < *start) return Unsatisfiable{};
    // An end past the file is cut to its last byte: "bytes=900-5000" of 1000 bytes gives 900 to
    // 999.
    return Satisfiable{*start, std::min(*end, length - 1)};
  }
  auto suffix = parse_number(second);
  if (!suffix || *suffix == 0 || length == 0) return Unsatisfiable{};
  // A suffix longer than the file means all of it; subtracting would wrap below zero.
  return Satisfiable{*suffix > length ? 0 : length - *suffix, length - 1};
}

void handle_connection(int socket, const ConnectionSettings& settings) {
  std::string head = http_head::read_request_head(socket);
  // A malformed head yields an empty method, which the 405 answer below covers.
  http_head::RequestLine line = http_head::parse_request_line(head);
  if (line.method == "OPTIONS") return write_simple_response(socket, settings, 204, "");
  if (line.method != "GET" && line.method != "HEAD") return write_simple_response(socket, settings, 405, "");
  std::optional<std::string> range = http_head::find_header(head, "range");
  // A page that reaches us through another host name (DNS rebinding) is not served.
  if (http_head::find_header(head, "host") != settings.host)
    return write_simple_response(socket, settings, 400, "Invalid host");
  auto url = http_head::parse_target(line.target);
  if (!url) return write_simple_response(socket, settings, 400, "Invalid URL");
  auto path = http_head::first_form_value(url->query, "path");
  if (!path) return write_simple_response(socket, settings, 400, "Missing file path");
  fs::path canonical = canonical_regular_file(*path);
  // A missing file and one outside a project get the same answer, so the reply does not tell which
  // it was.
  if (canonical.empty() || !in_project_files_folder(canonical))
    return write_simple_response(socket, settings, 400, "Unsupported file path");
  auto type = media_type_for(url->path);
  if (!type) return write_simple_response(socket, settings, 400, "Unsupported media extension");
  serve_file(socket, settings, line.method == "HEAD", canonical, *type, range);
}

std::shared_ptr<ProjectMediaServerState> ProjectMediaServerState::create(std::string allowed_origin) {
  auto state = std::make_shared<ProjectMediaServerState>();
  // Closes the socket on the early return, which leaves a state without an origin or a thread.
  Descriptor listener(socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
  sockaddr_in address{};
  address.sin_family = AF_INET;
  // The port stays 0, so the system chooses a free one, and getsockname then writes it into
  // `address`.
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t size = sizeof address;
  if (!listener || bind(listener.get(), reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      listen(listener.get(), SOMAXCONN) != 0 ||
      getsockname(listener.get(), reinterpret_cast<sockaddr*>(&address), &size) != 0)
    return state;
  std::string port = std::to_string(ntohs(address.sin_port));
  auto settings = std::make_shared<const ConnectionSettings>(
      ConnectionSettings{"127.0.0.1:" + port, std::move(allowed_origin)});
  state->stopping_ = std::make_shared<std::atomic<bool>>(false);
  try {
    state->accept_thread_ = std::thread(accept_connections, listener.get(), settings, state->stopping_);
  } catch (const std::system_error&) {
    stop("failed to spawn thread");
  }
  // Ownership passes to the state, whose destructor closes the listener after the thread has
  // ended.
  state->listener_ = listener.release();
  state->origin_ = "http://127.0.0.1:" + port;
  return state;
}

ProjectMediaServerState::~ProjectMediaServerState() {
  // Nothing was started when binding failed, and `stopping_` is then null.
  if (!accept_thread_.joinable()) return;
  // The flag is set before the wake-up, so the woken loop finds it. The close waits for the join,
  // as the descriptor number could otherwise be reused while the thread still accepts on it.
  stopping_->store(true);
  shutdown(listener_, SHUT_RDWR);  // wakes the blocked accept
  accept_thread_.join();
  close(listener_);
}

}  // namespace app_lib::project_media_server
