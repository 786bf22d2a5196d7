#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <thread>
#include <vector>

#include "src/serving/waiting_connections.hpp"

namespace {

using app_lib::http_head::MAX_WAITING_CONNECTIONS;
using app_lib::http_head::WaitingConnections;
using std::chrono::milliseconds;

// A connected pair: [0] goes to the waiting room, [1] plays the client.
std::array<int, 2> connection() {
  std::array<int, 2> ends{-1, -1};
  EXPECT_EQ(socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, ends.data()), 0);
  return ends;
}

// Connections accepted by other threads wait without being handed on until their request begins, and not
// while the caller can take none.
TEST(WaitingConnections, AdoptedConnectionsAreHandedOnOnceTheirRequestBegins) {
  WaitingConnections waiting;
  auto first = connection();
  std::thread accepting([&] { waiting.adopt(first[0]); });
  // The adoption itself ends a wait without limit.
  EXPECT_TRUE(waiting.next_ready(-1, milliseconds(-1), 1).empty());
  accepting.join();
  EXPECT_EQ(waiting.size(), 1u);

  ASSERT_EQ(write(first[1], "G", 1), 1);
  EXPECT_TRUE(waiting.next_ready(-1, milliseconds(0), 0).empty());
  EXPECT_EQ(waiting.next_ready(-1, milliseconds(1000), 1), std::vector<int>{first[0]});
  EXPECT_EQ(waiting.size(), 0u);
  close(first[0]);
  close(first[1]);
}

// However many clients wait, the room holds a bounded number: the oldest are let go to make room.
TEST(WaitingConnections, TheOldestAreLetGoBeyondTheLimit) {
  WaitingConnections waiting;
  std::vector<std::array<int, 2>> clients;
  for (std::size_t i = 0; i < MAX_WAITING_CONNECTIONS + 2; ++i) {
    clients.push_back(connection());
    waiting.adopt(clients.back()[0]);
  }
  waiting.next_ready(-1, milliseconds(0), 0);
  EXPECT_EQ(waiting.size(), MAX_WAITING_CONNECTIONS);
  char byte;
  for (std::size_t i = 0; i < clients.size(); ++i) {
    bool let_go = i < 2;
    EXPECT_EQ(recv(clients[i][1], &byte, 1, 0), let_go ? 0 : -1) << i;
    close(clients[i][1]);
  }
}

// A wake-up from another thread ends a wait without limit, so a stopping server is not kept waiting.
TEST(WaitingConnections, WakeEndsAnUnlimitedWait) {
  WaitingConnections waiting;
  std::thread stopping([&] { waiting.wake(); });
  EXPECT_TRUE(waiting.next_ready(-1, milliseconds(-1), 1).empty());
  stopping.join();
}

}  // namespace
