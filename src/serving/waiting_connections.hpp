#pragma once
// Accepted connections that have sent nothing yet. They wait here without a thread of their own, polled by
// one thread, and are handed on once their request begins to arrive. A connection that waits longer than the
// request-head timeout is closed, and when too many wait the oldest is closed to make room: idle clients,
// however many, hold a bounded number of descriptors and never keep a request from an answer.
#include <chrono>
#include <cstddef>
#include <deque>
#include <mutex>
#include <vector>

#include "src/serving/http_head.hpp"

namespace app_lib::http_head {

inline constexpr std::size_t MAX_WAITING_CONNECTIONS = 128;

class WaitingConnections {
 public:
  WaitingConnections();
  ~WaitingConnections();
  WaitingConnections(const WaitingConnections&) = delete;
  WaitingConnections& operator=(const WaitingConnections&) = delete;

  // Waits up to `interval` (no limit when negative) for the non-blocking `listener` (none when -1), a waiting
  // connection or a wake-up, accepts every pending connection and returns, oldest first, at most `can_take`
  // connections whose request has begun (or whose peer has gone); the caller owns them. Only one thread
  // calls it.
  std::vector<int> next_ready(int listener, std::chrono::milliseconds interval, std::size_t can_take);

  // Takes a connection accepted by another thread; it waits from now. Any thread may call it.
  void adopt(int socket);
  // Makes the next_ready in progress return. Any thread may call it.
  void wake();
  // How many wait; for the thread that calls next_ready.
  std::size_t size() const { return waiting_.size(); }

 private:
  struct Waiting {
    int socket;
    std::chrono::steady_clock::time_point since;
  };
  void accept_pending(int listener);
  void take_adopted();
  void add(int socket);

  std::deque<Waiting> waiting_;
  Descriptor wake_;
  std::mutex adopted_mutex_;
  std::vector<int> adopted_;
};

}  // namespace app_lib::http_head
