/*
 * Keeps recent trace spans in memory and serves them over a small HTTP endpoint on loopback.
 * `start` binds a port and launches one thread, which runs `serve` and answers clients one after
 * another. `record` may be called from other threads, so `mutex_` guards the span queue that both
 * `record` and `spans` use. `stop` ends the thread and is also run by the destructor.
 */
#include "platform/plugins/inspector_server.hpp"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>

namespace platform::plugins {

namespace {

// Returns a listening socket, or -1 on any failure, which lets `start` move on to the next port.
int bind_loopback(std::uint16_t port) {
  int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(fd, 16) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

void send_all(int fd, const std::string& text) {
  size_t done = 0;
  while (done < text.size()) {
    // MSG_NOSIGNAL keeps a client that has hung up from raising SIGPIPE, which would by default
    // end the process.
    ssize_t n = ::send(fd, text.data() + done, text.size() - done, MSG_NOSIGNAL);
    if (n <= 0) return;
    done += static_cast<size_t>(n);
  }
}

}  // namespace

InspectorServer::~InspectorServer() { stop(); }

void InspectorServer::start() {
  listener_ = bind_loopback(preferred_port);
  // The counter is wider than 16 bits so that it can reach 65536 and end the loop; a 16-bit one
  // would wrap to 0.
  for (std::uint32_t port = first_fallback_port; listener_ < 0 && port <= 65535; ++port) {
    if (port == preferred_port) continue;
    listener_ = bind_loopback(static_cast<std::uint16_t>(port));
  }
  if (listener_ < 0) throw std::runtime_error("no free loopback port for the developer inspector");
  sockaddr_in address{};
  socklen_t length = sizeof address;
  ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
  port_ = ntohs(address.sin_port);
  thread_ = std::thread([this] { serve(); });
}

void InspectorServer::stop() {
  if (listener_ < 0) return;
  // The flag is set before the shutdown that wakes `accept4`, so `serve` sees it and returns. The
  // socket is closed only after the join, because the thread uses it until then.
  stopping_ = true;
  ::shutdown(listener_, SHUT_RDWR);
  if (thread_.joinable()) thread_.join();
  ::close(listener_);
  listener_ = -1;
}

void InspectorServer::record(const TraceSpan& span) {
  Json entry{{"id", span.id},     {"kind", span.kind},      {"name", span.name},
             {"mode", span.mode}, {"start", span.start_us}, {"end", span.end_us}};
  if (span.parent != 0) entry["parent"] = span.parent;
  std::lock_guard lock(mutex_);
  spans_.push_back(std::move(entry));
  // With 1000 spans kept, adding the next one drops the oldest.
  if (spans_.size() > kept_spans) spans_.pop_front();
}

Json InspectorServer::spans() const {
  std::lock_guard lock(mutex_);
  return Json{{"spans", Json(spans_)}};
}

void InspectorServer::serve() {
  while (!stopping_) {
    int client = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
    if (client < 0) {
      if (stopping_ || errno == EBADF || errno == EINVAL) return;
      continue;
    }
    answer(client);
    ::close(client);
  }
}

// Reads the request head (its contents do not matter) and answers with the spans.
void InspectorServer::answer(int client) const {
  // Limits each wait for data to two seconds, as a silent client would otherwise hold up the
  // single serving thread and the join in `stop`.
  timeval timeout{2, 0};
  ::setsockopt(client, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
  std::string head;
  char buffer[1024];
  while (head.find("\r\n\r\n") == std::string::npos && head.size() < 16384) {
    ssize_t n = ::recv(client, buffer, sizeof buffer, 0);
    if (n <= 0) return;
    head.append(buffer, static_cast<size_t>(n));
  }
  bool get = head.starts_with("GET ");
  std::string body = get ? spans().dump() : "";
  std::string status = get ? "200 OK" : "405 Method Not Allowed";
  send_all(client, "HTTP/1.1 " + status + "\r\nContent-Type: application/json\r\nContent-Length: " +
                       std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
}

}  // namespace platform::plugins
