#pragma once
// Accepted connections that have sent nothing yet. They wait here without a thread of their own, polled by
// the accepting thread, and are handed on once their request begins to arrive. A connection that waits
// longer than the request-head timeout is closed, and when too many wait the oldest is closed to make room:
// idle clients, however many, hold a bounded number of descriptors and never keep a request from an answer.
#include <chrono>
#include <cstddef>
#include <deque>
#include <vector>

namespace app_lib::http_head {

inline constexpr std::size_t MAX_WAITING_CONNECTIONS = 128;

class WaitingConnections {
 public:
  WaitingConnections() = default;
  ~WaitingConnections();
  WaitingConnections(const WaitingConnections&) = delete;
  WaitingConnections& operator=(const WaitingConnections&) = delete;

  // Waits up to `interval` for the non-blocking `listener` or a waiting connection, accepts every pending
  // connection and returns, oldest first, at most `can_take` connections whose request has begun (or whose
  // peer has gone); the caller owns them.
  std::vector<int> next_ready(int listener, std::chrono::milliseconds interval, std::size_t can_take);

 private:
  struct Waiting {
    int socket;
    std::chrono::steady_clock::time_point since;
  };
  void accept_pending(int listener);

  std::deque<Waiting> waiting_;
};

}  // namespace app_lib::http_head
