#include "src/serving/waiting_connections.hpp"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include "src/serving/http_head.hpp"

namespace app_lib::http_head {

WaitingConnections::~WaitingConnections() {
  for (const Waiting& connection : waiting_) close(connection.socket);
}

void WaitingConnections::accept_pending(int listener) {
  for (;;) {
    int socket = accept4(listener, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
    if (socket < 0) return;
    if (waiting_.size() >= MAX_WAITING_CONNECTIONS) {
      close(waiting_.front().socket);
      waiting_.pop_front();
    }
    waiting_.push_back({socket, std::chrono::steady_clock::now()});
  }
}

std::vector<int> WaitingConnections::next_ready(int listener, std::chrono::milliseconds interval,
                                                std::size_t can_take) {
  // While no connection can be taken, ready ones are not polled: they would wake the poll at once, again
  // and again.
  std::vector<pollfd> polled{{listener, POLLIN, 0}};
  if (can_take > 0)
    for (const Waiting& connection : waiting_) polled.push_back({connection.socket, POLLIN, 0});
  poll(polled.data(), polled.size(), static_cast<int>(interval.count()));

  auto expired = std::chrono::steady_clock::now() - std::chrono::seconds(REQUEST_HEAD_TIMEOUT_SECONDS);
  std::vector<int> ready;
  std::deque<Waiting> still;
  for (std::size_t i = 0; i < waiting_.size(); ++i) {
    const Waiting& connection = waiting_[i];
    bool arrived = can_take > 0 && polled[i + 1].revents != 0;
    if (arrived && ready.size() < can_take)
      ready.push_back(connection.socket);
    else if (connection.since < expired)
      close(connection.socket);
    else
      still.push_back(connection);
  }
  waiting_ = std::move(still);
  if (polled[0].revents & POLLIN) accept_pending(listener);
  return ready;
}

}  // namespace app_lib::http_head
