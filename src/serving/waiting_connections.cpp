/*
 * Holds accepted connections until data arrives, so that a silent client occupies no thread.
 * next_ready polls the listener, a wake descriptor and the waiting sockets together, hands ready
 * sockets over to the caller and closes those that waited too long. adopt queues a socket under a
 * mutex and wakes the poll, and the polling thread then moves it to the waiting list.
 */
#include "src/serving/waiting_connections.hpp"

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <utility>

namespace app_lib::http_head {

WaitingConnections::WaitingConnections() : wake_(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}

WaitingConnections::~WaitingConnections() {
  for (const Waiting& connection : waiting_) close(connection.socket);
  for (int socket : adopted_) close(socket);
}

void WaitingConnections::add(int socket) {
  // When the list is full, the longest-waiting connection gives way to the new one.
  if (waiting_.size() >= MAX_WAITING_CONNECTIONS) {
    close(waiting_.front().socket);
    waiting_.pop_front();
  }
  waiting_.push_back({socket, std::chrono::steady_clock::now()});
}

void WaitingConnections::accept_pending(int listener) {
  for (;;) {
    int socket = accept4(listener, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
    if (socket < 0) return;
    add(socket);
  }
}

void WaitingConnections::adopt(int socket) {
  {
    std::lock_guard lock(adopted_mutex_);
    adopted_.push_back(socket);
  }
  wake();
}

void WaitingConnections::wake() {
  std::uint64_t one = 1;
  // A counter that cannot be raised any further already wakes the poll.
  if (write(wake_.get(), &one, sizeof one) < 0) return;
}

void WaitingConnections::take_adopted() {
  std::uint64_t count;
  // The counter is cleared before the queue is taken; in the reverse order, a socket adopted in
  // between could lose its wake-up.
  while (read(wake_.get(), &count, sizeof count) > 0) {
  }
  std::vector<int> taken;
  {
    std::lock_guard lock(adopted_mutex_);
    taken.swap(adopted_);
  }
  for (int socket : taken) add(socket);
}

std::vector<int> WaitingConnections::next_ready(int listener, std::chrono::milliseconds interval,
                                                std::size_t can_take) {
  // While no connection can be taken, ready ones are not polled: they would wake the poll at once, again
  // and again.
  constexpr std::size_t FIRST_WAITING = 2;
  std::vector<pollfd> polled{{listener, POLLIN, 0}, {wake_.get(), POLLIN, 0}};
  if (can_take > 0)
    for (const Waiting& connection : waiting_) polled.push_back({connection.socket, POLLIN, 0});
  poll(polled.data(), polled.size(), interval.count() < 0 ? -1 : static_cast<int>(interval.count()));

  auto expired = std::chrono::steady_clock::now() - std::chrono::seconds(REQUEST_HEAD_TIMEOUT_SECONDS);
  std::vector<int> ready;
  std::deque<Waiting> still;
  for (std::size_t i = 0; i < waiting_.size(); ++i) {
    const Waiting& connection = waiting_[i];
    // With can_take at 0, `polled` has only two entries, so the index must not be evaluated. A
    // hang-up also counts as arrival.
    bool arrived = can_take > 0 && polled[i + FIRST_WAITING].revents != 0;
    if (arrived && ready.size() < can_take)
      ready.push_back(connection.socket);
    else if (connection.since < expired)
      close(connection.socket);
    else
      still.push_back(connection);
  }
  waiting_ = std::move(still);
  // New sockets join only after the loop, which relies on waiting_[i] matching polled[i + 2].
  if (polled[1].revents & POLLIN) take_adopted();
  if (polled[0].revents & POLLIN) accept_pending(listener);
  return ready;
}

}  // namespace app_lib::http_head
