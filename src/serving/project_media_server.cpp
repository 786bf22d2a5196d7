#include "src/serving/project_media_server.hpp"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "src/serving/http_head.hpp"
#include "src/serving/waiting_connections.hpp"
#include "src/stop.hpp"

namespace fs = std::filesystem;

namespace app_lib::project_media_server {

namespace {

using http_head::Descriptor;

constexpr int CLIENT_WRITE_TIMEOUT_SECONDS = 300;
// A connection is handed to a thread once its request has arrived (or after this long regardless): the
// thread then reads the request at once instead of sleeping a second time until it comes.
constexpr int DEFER_ACCEPT_SECONDS = 5;
constexpr auto ACCEPT_RETRY_DELAY = std::chrono::milliseconds(25);
// How often parked connections are looked at again for their head timeout, or for a free place to be
// answered.
constexpr auto PARKED_POLL_INTERVAL = std::chrono::milliseconds(250);
constexpr std::string_view TEXT_PLAIN = "text/plain; charset=utf-8";

using ExtraHeaders = std::vector<std::pair<std::string, std::string>>;

std::string header_block(const ConnectionSettings& settings, int status, std::string_view type,
                         std::uint64_t length, const ExtraHeaders& extra) {
  std::string block = "HTTP/1.1 " + std::to_string(status) + " " +
                      std::string(http_head::reason_phrase(status)) +
                      "\r\nAccess-Control-Allow-Origin: " + settings.allowed_origin +
                      "\r\nAccess-Control-Allow-Methods: GET, HEAD, OPTIONS"
                      "\r\nAccess-Control-Allow-Headers: Range, Content-Type"
                      "\r\nCache-Control: no-store\r\nConnection: close\r\nContent-Type: " +
                      std::string(type) + "\r\nContent-Length: " + std::to_string(length) + "\r\n";
  for (const auto& [name, value] : extra) block += name + ": " + value + "\r\n";
  return block + "\r\n";
}

// The header block, followed by `length` bytes of `file` from `offset` unless `file` is -1.
void write_headers(int socket, const ConnectionSettings& settings, int status, std::string_view type,
                   std::uint64_t length, const ExtraHeaders& extra, int file, std::uint64_t offset) {
  http_head::write_head_and_body(socket, header_block(settings, status, type, length, extra), file, offset,
                                 length);
}

void write_simple_response(int socket, const ConnectionSettings& settings, int status, std::string_view body,
                           const ExtraHeaders& extra = {}) {
  http_head::write_all(socket,
                       header_block(settings, status, TEXT_PLAIN, body.size(), extra) + std::string(body));
}

std::optional<std::uint64_t> parse_number(std::string_view text) {
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty()) return std::nullopt;
  std::uint64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    std::uint64_t digit = static_cast<std::uint64_t>(c - '0');
    if (value > (UINT64_MAX - digit) / 10) return std::nullopt;
    value = value * 10 + digit;
  }
  return value;
}

void serve_file(int socket, const ConnectionSettings& settings, bool head_only,
                const http_head::OpenedFile& opened, std::string_view type,
                const std::optional<std::string>& range) {
  std::uint64_t length = opened.length;
  int body = head_only ? -1 : opened.file.get();
  std::string total = std::to_string(length);
  ParsedByteRange parsed = parse_byte_range(range, length);
  if (std::holds_alternative<Unsatisfiable>(parsed))
    return write_simple_response(socket, settings, 416, "", {{"Content-Range", "bytes */" + total}});
  if (auto* part = std::get_if<Satisfiable>(&parsed)) {
    std::uint64_t size = part->end - part->start + 1;
    std::string content_range =
        "bytes " + std::to_string(part->start) + "-" + std::to_string(part->end) + "/" + total;
    write_headers(socket, settings, 206, type, size,
                  {{"Accept-Ranges", "bytes"}, {"Content-Range", content_range}}, body, part->start);
    return;
  }
  write_headers(socket, settings, 200, type, length, {{"Accept-Ranges", "bytes"}}, body, 0);
}

void run_connection(int socket, const ConnectionSettings& settings) {
  Descriptor stream(socket);
  try {
    handle_connection(socket, settings);
    http_head::finish_connection(socket);
  } catch (const std::exception&) {
    // The peer went away or stalled, or the answer could not be made: the connection just ends.
  }
}

}  // namespace

// The threads that accept and answer: the thread that accepts a connection answers it itself, so no
// hand-over sits between accepting and answering. While connections come one at a time, one thread waits
// in accept; the others wait idle, and the one called next is the one idle the shortest (still warm on its
// processor). The accepting thread then answers as far as it can without waiting on the connection (the
// request has arrived, the answer fits the socket) and calls the next acceptor only before it would wait:
// requests one after another are answered by one thread, with no thread woken between them. While several
// are answered at once, every thread that is done accepts again, as many connections are coming; and
// connections that queue up call one idle thread each, and are taken by any thread that is done, so that
// they never wait on one thread that the system has not yet run.
struct ProjectMediaServerState::Acceptors {
  // An idle thread, waiting to be given the turn to accept.
  struct Idle {
    std::condition_variable wake;
    bool called = false;
  };

  Descriptor listener;  // closed when the last thread lets go
  ConnectionSettings settings;
  std::mutex mutex;
  bool stopping = false;
  std::size_t accepting = 0;  // threads with the turn to accept
  std::size_t answering = 0;
  std::vector<Idle*> idle;  // the most recently idle last
  // Connections accepted before their request came (TCP_DEFER_ACCEPT hands them over after a while
  // regardless): they wait here without a thread, watched by one thread of their own.
  http_head::WaitingConnections parked;
};

namespace {

using Acceptors = ProjectMediaServerState::Acceptors;

// At most this many threads wait to accept or idle; one that finds as many when it is done ends instead.
constexpr std::size_t MAX_IDLE_ACCEPTORS = 64;

int start_acceptor(const std::shared_ptr<Acceptors>& acceptors);

// How many connections wait to be accepted; as many as may be when that cannot be told.
std::size_t queued_connections(int listener) {
  tcp_info info{};
  socklen_t size = sizeof info;
  // For a listening socket the kernel reports its accept queue's length as the unacknowledged count.
  if (getsockopt(listener, IPPROTO_TCP, TCP_INFO, &info, &size) != 0) return MAX_IDLE_ACCEPTORS;
  return info.tcpi_unacked;
}

// Gives turns to accept until `wanted` threads have one: to the threads idle the shortest first, then to
// one new thread.
void call_acceptors(const std::shared_ptr<Acceptors>& acceptors, std::size_t wanted) {
  {
    std::lock_guard lock(acceptors->mutex);
    if (acceptors->stopping) return;
    for (; acceptors->accepting < wanted && !acceptors->idle.empty(); ++acceptors->accepting) {
      Acceptors::Idle* next = acceptors->idle.back();
      acceptors->idle.pop_back();
      next->called = true;
      next->wake.notify_one();
    }
    if (acceptors->accepting >= wanted) return;
    ++acceptors->accepting;
  }
  // Without a new thread the caller still answers; the turn passes on when it is done.
  if (start_acceptor(acceptors) != 0) {
    std::lock_guard lock(acceptors->mutex);
    --acceptors->accepting;
  }
}

// Gives the turn to accept to the thread idle the shortest, or to a new one, unless a thread has it.
void call_next_acceptor(const std::shared_ptr<Acceptors>& acceptors) { call_acceptors(acceptors, 1); }

// Takes a turn to accept, waiting idle while another thread has one, no others answer and no connection
// waits; false when this thread should end. `answered`: this thread has just answered a connection.
bool take_turn(Acceptors& acceptors, Acceptors::Idle& self, bool answered) {
  // A connection that came while this thread answered is taken at once: the thread with the turn may not
  // be running yet.
  bool waiting = answered && queued_connections(acceptors.listener.get()) > 0;
  std::unique_lock lock(acceptors.mutex);
  if (answered) --acceptors.answering;
  if (acceptors.stopping || acceptors.accepting + acceptors.idle.size() >= MAX_IDLE_ACCEPTORS) return false;
  if (acceptors.accepting == 0 || acceptors.answering > 0 || waiting) {
    ++acceptors.accepting;
    return true;
  }
  self.called = false;
  acceptors.idle.push_back(&self);
  self.wake.wait(lock, [&self] { return self.called; });
  return !acceptors.stopping;
}

// `alone`: no other thread answers.
void answer(const std::shared_ptr<Acceptors>& acceptors, int socket, bool alone) {
  // More than the one connection that a single client may already have opened for its next request while
  // its last answer is still being finished: connections queue up, and each gets a thread of its own.
  std::size_t queued = queued_connections(acceptors->listener.get());
  if (!alone || queued > 1) call_acceptors(acceptors, std::clamp<std::size_t>(queued, 1, MAX_IDLE_ACCEPTORS));
  http_head::answer_until_waiting([&acceptors] { call_next_acceptor(acceptors); },
                                  [&] { run_connection(socket, acceptors->settings); });
  // An answer that never waited leaves the turn to this thread, which takes it again.
}

// Whether the request on a just accepted connection has begun to arrive (or its peer has gone).
bool request_arrived(int socket) {
  char byte;
  return recv(socket, &byte, 1, MSG_PEEK | MSG_DONTWAIT) >= 0 || (errno != EAGAIN && errno != EINTR);
}

void answer_parked(const std::shared_ptr<Acceptors>& acceptors, int socket) {
  int blocking = 0;
  if (ioctl(socket, FIONBIO, &blocking) == 0)
    run_connection(socket, acceptors->settings);
  else
    close(socket);
  std::lock_guard lock(acceptors->mutex);
  --acceptors->answering;
}

// Hands each parked connection whose request has begun to a thread of its own, as long as the server
// answers fewer than its limit.
void watch_parked(std::shared_ptr<Acceptors> acceptors) {
  for (;;) {
    std::size_t free;
    {
      std::lock_guard lock(acceptors->mutex);
      if (acceptors->stopping) return;
      free = http_head::MAX_CONNECTIONS_PER_SERVER -
             std::min(acceptors->answering, http_head::MAX_CONNECTIONS_PER_SERVER);
    }
    // Nothing parked: nothing can expire, and a newly parked connection wakes the wait.
    auto interval = acceptors->parked.size() == 0 ? std::chrono::milliseconds(-1) : PARKED_POLL_INTERVAL;
    for (int socket : acceptors->parked.next_ready(-1, interval, free)) {
      {
        std::lock_guard lock(acceptors->mutex);
        ++acceptors->answering;
      }
      if (http_head::start_detached_thread([acceptors, socket] { answer_parked(acceptors, socket); }) != 0) {
        close(socket);
        std::lock_guard lock(acceptors->mutex);
        --acceptors->answering;
      }
    }
  }
}

// `called`: this thread was started with the turn to accept already given to it.
void accept_and_answer(std::shared_ptr<Acceptors> acceptors, bool called) {
  Acceptors::Idle self;
  bool answered = false;
  for (;;) {
    if (!std::exchange(called, false) && !take_turn(*acceptors, self, std::exchange(answered, false))) return;
    int socket = accept4(acceptors->listener.get(), nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
    int accept_error = errno;
    bool stopping, alone, full;
    {
      std::lock_guard lock(acceptors->mutex);
      --acceptors->accepting;
      stopping = acceptors->stopping;
      alone = acceptors->answering == 0;
      full = acceptors->answering >= http_head::MAX_CONNECTIONS_PER_SERVER;
      answered = socket >= 0 && !stopping && !full;
      if (answered) ++acceptors->answering;
    }
    if (stopping) {
      if (socket >= 0) close(socket);
      return;
    }
    if (socket >= 0 && full) {
      close(socket);
      continue;
    }
    if (socket < 0) {
      // Back off so that a lasting failure (out of descriptors) does not spin.
      if (accept_error != EINTR) std::this_thread::sleep_for(ACCEPT_RETRY_DELAY);
      continue;
    }
    // An idle client must not hold a thread, nor a place among the connections answered.
    if (!request_arrived(socket)) {
      acceptors->parked.adopt(socket);
      continue;
    }
    answer(acceptors, socket, alone);
  }
}

int start_acceptor(const std::shared_ptr<Acceptors>& acceptors) {
  return http_head::start_detached_thread([acceptors] { accept_and_answer(acceptors, true); });
}

}  // namespace

std::optional<std::string_view> media_type_for(std::string_view url_path) {
  std::string lower = http_head::to_ascii_lower(url_path);
  for (const MediaTypeRow& row : MEDIA_TYPES_BY_EXTENSION)
    if (lower.ends_with(row.suffix)) return row.media_type;
  return std::nullopt;
}

bool in_project_files_folder(const fs::path& canonical) {
  std::error_code error;
  for (fs::path folder = canonical; folder.has_relative_path(); folder = folder.parent_path()) {
    if (folder.filename() != "files") continue;
    if (fs::is_regular_file(folder.parent_path() / "project.db", error)) return canonical != folder;
  }
  return false;
}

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
    if (!start || *start >= length) return Unsatisfiable{};
    if (second.empty()) return Satisfiable{*start, length - 1};
    auto end = parse_number(second);
    if (!end || *end < *start) return Unsatisfiable{};
    return Satisfiable{*start, std::min(*end, length - 1)};
  }
  auto suffix = parse_number(second);
  if (!suffix || *suffix == 0 || length == 0) return Unsatisfiable{};
  return Satisfiable{*suffix > length ? 0 : length - *suffix, length - 1};
}

void handle_connection(int socket, const ConnectionSettings& settings) {
  std::string head = http_head::read_request_head(socket);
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
  // The file is opened first and judged by where it really is; only then does it count as found.
  int error = 0;
  auto opened = fs::path(*path).is_absolute() ? http_head::open_for_reading(*path, error) : std::nullopt;
  bool missing = !opened && (error == 0 || error == ENOENT || error == ENOTDIR || error == ELOOP);
  if (missing || (opened && (!opened->regular || !in_project_files_folder(opened->canonical))))
    return write_simple_response(socket, settings, 400, "Unsupported file path");
  auto type = media_type_for(url->path);
  if (!type) return write_simple_response(socket, settings, 400, "Unsupported media extension");
  if (!opened && error == EIO)
    return write_simple_response(socket, settings, 500, "Failed to read file metadata");
  if (!opened) return write_simple_response(socket, settings, 404, "File not found");
  serve_file(socket, settings, line.method == "HEAD", *opened, *type, range);
}

std::shared_ptr<ProjectMediaServerState> ProjectMediaServerState::create(std::string allowed_origin) {
  auto state = std::make_shared<ProjectMediaServerState>();
  Descriptor listener(socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t size = sizeof address;
  // Accepted connections inherit the listener's timeouts: a stalled client cannot hold its thread forever.
  if (!listener || !http_head::set_read_timeout(listener.get(), http_head::REQUEST_HEAD_TIMEOUT_SECONDS) ||
      !http_head::set_write_timeout(listener.get(), CLIENT_WRITE_TIMEOUT_SECONDS) ||
      setsockopt(listener.get(), IPPROTO_TCP, TCP_DEFER_ACCEPT, &DEFER_ACCEPT_SECONDS, sizeof(int)) != 0 ||
      bind(listener.get(), reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      listen(listener.get(), SOMAXCONN) != 0 ||
      getsockname(listener.get(), reinterpret_cast<sockaddr*>(&address), &size) != 0)
    return state;
  std::string port = std::to_string(ntohs(address.sin_port));
  auto acceptors = std::make_shared<Acceptors>();
  acceptors->listener = std::move(listener);
  acceptors->settings = {"127.0.0.1:" + port, std::move(allowed_origin)};
  acceptors->accepting = 1;  // given to the first thread
  if (start_acceptor(acceptors) != 0 ||
      http_head::start_detached_thread([acceptors] { watch_parked(acceptors); }) != 0)
    stop("failed to spawn thread");
  state->acceptors_ = std::move(acceptors);
  state->origin_ = "http://127.0.0.1:" + port;
  return state;
}

ProjectMediaServerState::~ProjectMediaServerState() {
  if (!acceptors_) return;
  {
    std::lock_guard lock(acceptors_->mutex);
    acceptors_->stopping = true;
    for (Acceptors::Idle* idle : std::exchange(acceptors_->idle, {})) {
      idle->called = true;
      idle->wake.notify_one();
    }
  }
  shutdown(acceptors_->listener.get(), SHUT_RDWR);  // the waiting accept returns
  acceptors_->parked.wake();
}

}  // namespace app_lib::project_media_server
