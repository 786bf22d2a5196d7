#include "src/serving/static_web_server.hpp"

#include <arpa/inet.h>
#include <fcntl.h>
#include <glib.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <memory>
#include <system_error>

#include "platform/errors.hpp"
#include "platform/fs_scope.hpp"
#include "src/serving/http_head.hpp"
#include "src/serving/waiting_connections.hpp"

namespace fs = std::filesystem;

namespace app_lib::static_web_server {

namespace {

using http_head::Descriptor;

constexpr const char* INVALID_FOLDER = "Please select a valid folder.";
constexpr const char* MISSING_INDEX = "Selected folder must contain an index.html file.";
constexpr const char* MANAGE_FAILED = "Failed to manage the web server.";
constexpr const char* START_FAILED = "Failed to start the web server.";
constexpr const char* OUTSIDE_SCOPE = "Selected folder is outside the folders you have opened.";
constexpr const char* POISONED = "poisoned lock: another task failed inside";
constexpr std::string_view TEXT_PLAIN = "text/plain; charset=utf-8";

void log_static_web_server_error(const std::string& message) {
  // The whole line is built first and written in one call, because stdio locks the stream per call
  // and messages from concurrent threads could otherwise mix.
  std::string line = "[static_web_server] " + message + "\n";
  std::fwrite(line.data(), 1, line.size(), stderr);
  std::fflush(stderr);
}

// A path as diagnostics show it: between double quotes, with quotes, backslashes and controls escaped.
std::string quoted(const std::string& text) {
  std::string out = "\"";
  for (unsigned char c : text) {
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      case '\0':
        out += "\\0";
        break;
      default:
        if (c < 0x20 || c == 0x7f) {
          char escaped[8];
          std::snprintf(escaped, sizeof escaped, "\\u{%x}", c);
          out += escaped;
        } else {
          out += static_cast<char>(c);
        }
    }
  }
  return out + "\"";
}

// A Linux path may hold bytes that are not UTF-8; GLib replaces those in a new string that must be
// freed here. Two different paths can therefore give the same text, which is why start_locked
// compares paths and not this text.
std::string path_text(const fs::path& path) {
  gchar* valid = g_utf8_make_valid(path.c_str(), -1);
  std::string text = valid;
  g_free(valid);
  return text;
}

// Marks the state's lock poisoned when an exception leaves the locked section it guards.
class PoisonOnThrow {
 public:
  explicit PoisonOnThrow(StaticWebServerState& state) : state_(state) {}
  PoisonOnThrow(const PoisonOnThrow&) = delete;
  PoisonOnThrow& operator=(const PoisonOnThrow&) = delete;
  ~PoisonOnThrow() {
    // Comparing with the count taken at construction, not with zero, keeps a guard built during
    // another exception's unwinding from poisoning the state by mistake. The guard is declared
    // after the lock_guard and so destroyed before it, which means the flag is written with the
    // mutex still held.
    if (std::uncaught_exceptions() > exceptions_) state_.poisoned = true;
  }

 private:
  StaticWebServerState& state_;
  int exceptions_ = std::uncaught_exceptions();
};

std::string header_block(int status, std::string_view type, std::uint64_t length) {
  // No Access-Control-Allow-Origin: a build's pages load from this server's own origin.
  return "HTTP/1.1 " + std::to_string(status) + " " + std::string(http_head::reason_phrase(status)) +
         "\r\nAccess-Control-Allow-Methods: GET, HEAD, OPTIONS\r\nAccess-Control-Allow-Headers: Content-Type"
         "\r\nCache-Control: no-store\r\nConnection: close\r\nContent-Type: " +
         std::string(type) + "\r\nContent-Length: " + std::to_string(length) + "\r\n\r\n";
}

// The 200 header block, followed by the whole of `file` unless it is -1.
void write_headers(int socket, std::string_view type, std::uint64_t length, int file) {
  http_head::write_head_and_body(socket, header_block(200, type, length), file, 0, length);
}

// Content-Length counts bytes, which is what size() gives even for text beyond ASCII.
void write_text_response(int socket, int status, std::string_view body) {
  http_head::write_all(socket, header_block(status, TEXT_PLAIN, body.size()) + std::string(body));
}

void write_simple_response(int socket) { write_text_response(socket, 500, "Failed to read file metadata"); }

// The folder to serve, checked before any lock is taken.
fs::path checked_root(const std::string& root_path, const platform::FsScope& scope) {
  // all_of is true for an empty range, so "" is refused here along with a path of blanks.
  if (std::all_of(root_path.begin(), root_path.end(), [](unsigned char c) { return g_ascii_isspace(c); })) {
    log_static_web_server_error("empty root path received");
    throw platform::CommandError(INVALID_FOLDER);
  }
  std::error_code error;
  // A path with a NUL would be cut short by the system and name another folder.
  if (root_path.find('\0') != std::string::npos) error = std::make_error_code(std::errc::invalid_argument);
  // canonical would reset `error` on success, so it is skipped when the NUL check has already
  // failed. It also resolves symbolic links, so the scope check below judges the real folder.
  fs::path root = error ? fs::path() : fs::canonical(root_path, error);
  if (error) {
    log_static_web_server_error("failed to canonicalize root path " + quoted(root_path) + ": " +
                                error.message());
    throw platform::CommandError(INVALID_FOLDER);
  }
  std::string shown = quoted(path_text(root));
  // Scope comes before the folder and index.html checks, so the reply for a folder out of scope
  // does not tell whether it holds a page.
  if (!scope.is_allowed(root)) {
    log_static_web_server_error("root path is outside the file system scope: " + shown);
    throw platform::CommandError(OUTSIDE_SCOPE);
  }
  // The overload taking an error code does not throw; a failed lookup simply counts as "not a
  // directory".
  if (!fs::is_directory(root, error)) {
    log_static_web_server_error("root path is not a directory: " + shown);
    throw platform::CommandError(INVALID_FOLDER);
  }
  if (!fs::is_regular_file(root / "index.html", error)) {
    log_static_web_server_error("missing index.html under root " + shown);
    throw platform::CommandError(MISSING_INDEX);
  }
  return root;
}

// A listening socket on 127.0.0.1:port; when there is none, `error` holds why.
Descriptor bind_listener(std::uint16_t port, int& error) {
  // SOCK_CLOEXEC keeps a program launched later from inheriting the listener and holding the port
  // after this server has stopped.
  Descriptor listener(socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
  if (!listener) {
    error = errno;
    return listener;
  }
  int on = 1;
  // Allows binding a port whose old connections are still in TIME_WAIT. On Linux a port with a
  // live listener is still refused, so the search for a free port keeps working.
  setsockopt(listener.get(), SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (bind(listener.get(), reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      listen(listener.get(), SOMAXCONN) != 0) {
    // errno is copied at once because a later system call may overwrite it, and start_locked uses
    // this value to decide whether to try the next port.
    error = errno;
    return Descriptor();
  }
  return listener;
}

// Runs on a detached thread that owns `socket`; the accept loop closes it only when the thread
// could not be started.
void serve_connection(int socket, const fs::path& root, std::uint16_t port) {
  Descriptor stream(socket);
  std::string shown = quoted(path_text(root));
  // Connections are accepted in nonblocking mode for the waiting list. Socket timeouts apply only
  // to blocking calls, so the flag is cleared before they are set.
  int flags = fcntl(socket, F_GETFL);
  if (flags < 0 || fcntl(socket, F_SETFL, flags & ~O_NONBLOCK) != 0)
    return log_static_web_server_error("failed to set client stream blocking mode for root " + shown + ": " +
                                       std::strerror(errno));
  if (!http_head::set_read_timeout(socket, http_head::REQUEST_HEAD_TIMEOUT_SECONDS))
    return log_static_web_server_error("failed to set client read timeout for root " + shown + ": " +
                                       std::strerror(errno));
  if (!http_head::set_write_timeout(socket, CLIENT_WRITE_TIMEOUT_SECONDS))
    return log_static_web_server_error("failed to set client write timeout for root " + shown + ": " +
                                       std::strerror(errno));
  // An exception leaving a detached thread would end the whole program, so a failed stream is
  // logged and costs only its own connection.
  try {
    handle_connection(socket, root, port);
    http_head::finish_connection(socket);
  } catch (const std::exception& error) {
    log_static_web_server_error("request handling failed for root " + shown + ": " + error.what());
  }
}

void run_static_web_server(Descriptor listener, fs::path root, std::uint16_t port,
                           StopChannel stop_receiver) {
  // Shared ownership is needed because detached connection threads can outlive this function and
  // still lower the counter afterwards.
  auto answering = std::make_shared<std::atomic<std::size_t>>(0);
  http_head::WaitingConnections waiting;
  while (!stop_receiver->load()) {
    // Waiting in poll rather than sleeping answers a new connection at once; a stop is still seen within
    // one interval.
    std::size_t busy = answering->load();
    // The comparison guards the unsigned subtraction against wrapping. Only this thread raises the
    // counter while the others lower it, so a stale `busy` can only be too high and the limit
    // still holds.
    std::size_t free =
        busy < http_head::MAX_CONNECTIONS_PER_SERVER ? http_head::MAX_CONNECTIONS_PER_SERVER - busy : 0;
    for (int socket : waiting.next_ready(listener.get(), ACCEPT_POLL_INTERVAL, free)) {
      // Raised before the thread starts: a quick thread could otherwise lower the counter first
      // and wrap it below zero.
      ++*answering;
      if (int error = http_head::start_detached_thread([socket, root, port, answering] {
            serve_connection(socket, root, port);
            --*answering;
          })) {
        log_static_web_server_error("failed to spawn connection thread for root " + quoted(path_text(root)) +
                                    ": " + std::strerror(error));
        // No thread exists to undo the count or take over the socket, so both are settled here.
        --*answering;
        close(socket);
      }
    }
  }
}

// Binds the first free port from STATIC_SERVER_FIRST_PORT and starts the accept thread; nothing (after
// logging why) when that fails. Runs under the state's lock.
std::optional<StaticWebServerInfo> start_locked(StaticWebServerState& state, const fs::path& root) {
  std::string shown = quoted(path_text(root));
  // A second start for the same canonical root gets the existing server and its id, so one stop
  // ends it for both callers.
  for (const auto& [id, server] : state.servers)
    if (server.root == root) return server.info;
  Descriptor listener;
  // The counter is wider than a port number, since a 16-bit one would wrap from 65535 to 0 and
  // never pass the limit. With 38181 in use, the next try is 38182.
  for (std::uint32_t port = STATIC_SERVER_FIRST_PORT; port <= 65535 && !listener; ++port) {
    int error = 0;
    listener = bind_listener(static_cast<std::uint16_t>(port), error);
    // Only a busy port is worth another try; any other error ends the search instead of being met
    // again on up to 27,355 ports.
    if (!listener && error != EADDRINUSE) {
      log_static_web_server_error("failed to bind listener for root " + shown + " on port " +
                                  std::to_string(port) + ": " + std::strerror(error));
      return std::nullopt;
    }
  }
  if (!listener) {
    log_static_web_server_error("failed to find an available listener port for root " + shown +
                                " starting from " + std::to_string(STATIC_SERVER_FIRST_PORT));
    return std::nullopt;
  }
  // accept_pending calls accept4 until it fails. On a blocking listener it would hang after the
  // last pending connection, and the stop flag would not be seen.
  int flags = fcntl(listener.get(), F_GETFL);
  if (flags < 0 || fcntl(listener.get(), F_SETFL, flags | O_NONBLOCK) != 0) {
    log_static_web_server_error("failed to set nonblocking listener for root " + shown + ": " +
                                std::strerror(errno));
    return std::nullopt;
  }
  sockaddr_in address{};
  socklen_t size = sizeof address;
  if (getsockname(listener.get(), reinterpret_cast<sockaddr*>(&address), &size) != 0) {
    log_static_web_server_error("failed to read listener address for root " + shown + ": " +
                                std::strerror(errno));
    return std::nullopt;
  }
  // The thread and the map entry each hold a reference to this flag, so it stays valid whichever
  // goes first.
  auto stop = std::make_shared<std::atomic<bool>>(false);
  std::uint16_t port = ntohs(address.sin_port);
  std::thread accept_thread;
  // Failing to create a thread is caught here because an exception leaving the locked section
  // would poison the state for good.
  try {
    accept_thread = std::thread(run_static_web_server, std::move(listener), root, port, stop);
  } catch (const std::system_error& error) {
    log_static_web_server_error("failed to spawn accept thread for root " + shown + ": " + error.what());
    return std::nullopt;
  }
  // Numbered only once the server runs, so failed starts use up no id. Ids count up from "1", so
  // the id of a stopped server does not come to name a later one.
  std::string id = std::to_string(state.next_server_id.fetch_add(1));
  // The info carries the path as valid text for display, while the map entry keeps the exact path
  // for comparison.
  StaticWebServerInfo info{id, path_text(root), "http://127.0.0.1:" + std::to_string(port) + "/"};
  state.servers.emplace(id, RunningStaticWebServer{stop, info, root, std::move(accept_thread)});
  return info;
}

// The flag must be set before the join, which would otherwise wait forever. The accept loop
// notices it within about one poll interval (25 ms); connection threads are detached and not
// waited for.
void stop_running_server(RunningStaticWebServer server) {
  server.stop_sender->store(true);
  if (server.accept_thread && server.accept_thread->joinable()) server.accept_thread->join();
}

}  // namespace

platform::Json to_json(const StaticWebServerInfo& info) {
  return {{"serverId", info.server_id}, {"rootPath", info.root_path}, {"url", info.url}};
}

StaticWebServerInfo start_static_web_server(StaticWebServerState& state, const std::string& root_path,
                                            const platform::FsScope& scope) {
  fs::path root = checked_root(root_path, scope);
  std::optional<StaticWebServerInfo> started;
  {
    std::lock_guard lock(state.mutex);
    if (state.poisoned) {
      log_static_web_server_error("failed to lock server state for root " + quoted(path_text(root)) + ": " +
                                  POISONED);
      throw platform::CommandError(MANAGE_FAILED);
    }
    PoisonOnThrow guard(state);
    started = start_locked(state, root);
  }
  // Thrown after the guard is gone, so an ordinary start failure leaves the state usable.
  if (!started) throw platform::CommandError(START_FAILED);
  return *started;
}

bool stop_static_web_server(StaticWebServerState& state, const std::string& server_id) {
  std::optional<RunningStaticWebServer> removed;
  {
    std::lock_guard lock(state.mutex);
    if (state.poisoned) {
      log_static_web_server_error("failed to lock server state while stopping server " + server_id + ": " +
                                  POISONED);
      throw platform::CommandError(MANAGE_FAILED);
    }
    PoisonOnThrow guard(state);
    if (auto it = state.servers.find(server_id); it != state.servers.end()) {
      // The entry is moved out so that the join below happens without the lock, and other calls
      // need not wait for the thread to end.
      removed = std::move(it->second);
      state.servers.erase(it);
    }
  }
  // An unknown id, or one already stopped, is a normal outcome and not an error.
  if (!removed) return false;
  stop_running_server(std::move(*removed));
  return true;
}

std::vector<StaticWebServerInfo> list_static_web_servers(StaticWebServerState& state) {
  std::lock_guard lock(state.mutex);
  if (state.poisoned) {
    log_static_web_server_error(std::string("failed to lock server state while listing servers: ") +
                                POISONED);
    throw platform::CommandError(MANAGE_FAILED);
  }
  PoisonOnThrow guard(state);
  std::vector<StaticWebServerInfo> infos;
  for (const auto& [id, server] : state.servers) infos.push_back(server.info);
  // The map has no defined order, so sorting by path gives callers a steady list. The infos are
  // copies and can be used after the lock is released.
  std::stable_sort(infos.begin(), infos.end(),
                   [](const auto& a, const auto& b) { return a.root_path < b.root_path; });
  return infos;
}

// A poisoned state is only logged here and its servers are stopped all the same: destroying an
// entry whose thread is still joinable would terminate the program. Swapping the map out lets the
// joins run without the lock.
StaticWebServerState::~StaticWebServerState() {
  std::unordered_map<std::string, RunningStaticWebServer> taken;
  {
    std::lock_guard lock(mutex);
    if (poisoned)
      log_static_web_server_error(std::string("server state lock poisoned during shutdown: ") + POISONED);
    taken.swap(servers);
  }
  for (auto& [id, server] : taken) stop_running_server(std::move(server));
}

std::string get_content_type(const fs::path& file) {
  static const std::unordered_map<std::string, std::string> types{
      {"js", "application/javascript; charset=utf-8"},
      {"mjs", "application/javascript; charset=utf-8"},
      {"cjs", "application/javascript; charset=utf-8"},
      {"css", "text/css; charset=utf-8"},
      {"html", "text/html; charset=utf-8"},
      {"json", "application/json; charset=utf-8"},
      {"map", "application/json; charset=utf-8"},
      {"txt", "text/plain; charset=utf-8"},
      {"svg", "image/svg+xml"},
      {"png", "image/png"},
      {"jpg", "image/jpeg"},
      {"jpeg", "image/jpeg"},
      {"gif", "image/gif"},
      {"ico", "image/x-icon"},
      {"webp", "image/webp"},
      {"ttf", "font/ttf"},
      {"otf", "font/otf"},
      {"woff", "font/woff"},
      {"woff2", "font/woff2"},
      {"wasm", "application/wasm"},
  };
  // The extension includes its dot, which is dropped before the lookup: "Photo.JPG" gives ".JPG",
  // then "jpg", then image/jpeg. A name such as ".profile" has no extension and gets the generic
  // type.
  std::string extension = file.extension().string();
  if (extension.empty()) return "application/octet-stream";
  auto it = types.find(http_head::to_ascii_lower(extension.substr(1)));
  return it == types.end() ? "application/octet-stream" : it->second;
}

namespace {

// The folder-relative path that the URL path names; nothing for a segment that could leave the folder.
std::optional<fs::path> relative_file_path(std::string_view url_path) {
  fs::path relative;
  while (!url_path.empty()) {
    std::size_t end = url_path.find('/');
    // Segments are split before decoding, so an encoded slash cannot act as a separator.
    // "/a%20b//c.js" yields "a b/c.js", and "/" yields an empty path.
    std::string_view segment = url_path.substr(0, end);
    url_path = end == std::string_view::npos ? std::string_view() : url_path.substr(end + 1);
    if (segment.empty()) continue;
    auto decoded = http_head::percent_decode(segment);
    if (!decoded || !g_utf8_validate(decoded->data(), static_cast<gssize>(decoded->size()), nullptr))
      return std::nullopt;
    // A decoded slash has to be refused because appending an absolute path replaces everything
    // before it. The explicit length 3 keeps the NUL in the search set, where a plain literal
    // would end at it.
    if (*decoded == "." || *decoded == ".." ||
        decoded->find_first_of(std::string_view("/\\\0", 3)) != std::string::npos)
      return std::nullopt;
    relative /= *decoded;
  }
  return relative;
}

// A page that reaches the server through another host name (DNS rebinding) is not served.
bool is_own_host(const std::optional<std::string>& host, std::uint16_t port) {
  if (!host) return false;
  std::string name = http_head::to_ascii_lower(*host);
  // The port is required too: "LOCALHOST:38181" matches a server on 38181, while a bare
  // "localhost" does not.
  std::string suffix = ":" + std::to_string(port);
  return name == "127.0.0.1" + suffix || name == "localhost" + suffix;
}

}  // namespace

void handle_connection(int socket, const fs::path& root, std::uint16_t port) {
  std::string head = http_head::read_request_head(socket);
  http_head::RequestLine line = http_head::parse_request_line(head);
  if (line.method == "OPTIONS") return write_text_response(socket, 204, "");
  if (line.method != "GET" && line.method != "HEAD")
    return write_text_response(socket, 405, "Method not allowed");
  if (!is_own_host(http_head::find_header(head, "host"), port))
    return write_text_response(socket, 400, "Invalid host");
  auto url = http_head::parse_target(line.target);
  if (!url) return write_text_response(socket, 400, "Invalid URL");
  auto relative = relative_file_path(url->path);
  if (!relative) return write_text_response(socket, 400, "Invalid path");
  fs::path candidate = root / *relative;
  std::error_code ignored;
  // An empty relative path leaves the root itself, so "/" serves its index.html, and "/docs"
  // serves docs/index.html when docs is a folder.
  if (fs::is_directory(candidate, ignored)) candidate /= "index.html";
  // The file is opened first and judged by where it really is.
  int error = 0;
  auto opened = http_head::open_for_reading(candidate, error);
  // EIO means the storage failed, so it is reported as a server error; other failures to open, a
  // denied permission included, read as 404.
  if (!opened && error == EIO) return write_simple_response(socket);
  if (!opened) return write_text_response(socket, 404, "File not found");
  // relative_file_path sees only names, so a symbolic link leading out of the root is caught here.
  // Anything but a regular file, such as a pipe, is refused as well.
  if (!platform::is_within(root, opened->canonical) || !opened->regular)
    return write_text_response(socket, 400, "Invalid path");
  // HEAD passes no file but the real length, so its headers match those of a GET.
  write_headers(socket, get_content_type(opened->canonical), opened->length,
                line.method == "HEAD" ? -1 : opened->file.get());
}

}  // namespace app_lib::static_web_server
