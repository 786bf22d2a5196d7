#pragma once
#include <asio/post.hpp>
#include <asio/thread_pool.hpp>
#include <functional>

namespace platform {

// Worker threads for asynchronous commands and a larger pool for blocking work (files, archives).
class AsyncRuntime {
 public:
  AsyncRuntime() : workers_(4), blocking_(8) {}
  ~AsyncRuntime() { join(); }

  void spawn(std::function<void()> task) { asio::post(workers_, std::move(task)); }
  void spawn_blocking(std::function<void()> task) { asio::post(blocking_, std::move(task)); }

  // Waits for every queued task; used when the process ends.
  void join() {
    workers_.join();
    blocking_.join();
  }

 private:
  asio::thread_pool workers_;
  asio::thread_pool blocking_;
};

}  // namespace platform
