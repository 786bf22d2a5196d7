#pragma once
#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace plugins::sql {

// A readers-writer lock that serves waiters in arrival order: a waiting exclusive holder is not
// overtaken by shared ones that came after it, and shared holders that queue together enter together.
class FairRwLock {
 public:
  void lock_shared() {
    std::unique_lock guard(mutex_);
    std::uint64_t ticket = next_ticket_++;
    turn_.wait(guard, [&] { return serving_ == ticket && !writing_; });
    ++readers_;
    ++serving_;
    turn_.notify_all();
  }
  void unlock_shared() {
    std::lock_guard guard(mutex_);
    --readers_;
    turn_.notify_all();
  }
  void lock() {
    std::unique_lock guard(mutex_);
    std::uint64_t ticket = next_ticket_++;
    turn_.wait(guard, [&] { return serving_ == ticket && !writing_ && readers_ == 0; });
    writing_ = true;
    ++serving_;
  }
  void unlock() {
    std::lock_guard guard(mutex_);
    writing_ = false;
    turn_.notify_all();
  }

 private:
  std::mutex mutex_;
  std::condition_variable turn_;
  std::uint64_t next_ticket_ = 0;
  std::uint64_t serving_ = 0;
  int readers_ = 0;
  bool writing_ = false;
};

}  // namespace plugins::sql
