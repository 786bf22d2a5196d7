#pragma once
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>
#include <vector>

namespace app_lib::export_zip {

// The jobs that one caller has queued on the pool. `wait` returns once each of them has run and let go of
// everything it held, so that nothing of the caller's work is left on the pool.
class JobGroup {
 public:
  JobGroup() = default;
  ~JobGroup() { wait(); }
  JobGroup(const JobGroup&) = delete;
  JobGroup& operator=(const JobGroup&) = delete;
  void wait();

 private:
  friend class WorkerPool;
  void add();
  void finish();
  std::mutex mutex_;
  std::condition_variable finished_;
  std::size_t pending_ = 0;
};

// The threads that exports compress and read on: one pool for the whole process, as many threads as the
// machine has cores, started on first use and kept for the life of the process. Several exports at once
// share it, so together they never hold more threads than there are cores. Neither the main thread nor
// the async runtime's workers ever run its jobs.
class WorkerPool {
 public:
  static WorkerPool& shared();
  std::size_t size() const { return size_; }
  // Queues `job`, which must not throw, as one of `group`'s; jobs start in the order they were queued.
  void submit(JobGroup& group, std::function<void()> job);
  // Jobs queued or running right now, over all exports.
  std::size_t pending() const;

 private:
  explicit WorkerPool(std::size_t size);
  struct State;
  State* state_;
  std::size_t size_;
};

// Caps the bytes that parallel runners hold at once (whole image files kept for decoding). A reservation
// waits while others hold too much; one that finds nothing held always goes ahead, so any size passes.
class ByteBudget {
 public:
  explicit ByteBudget(std::size_t limit) : limit_(limit) {}
  ByteBudget(const ByteBudget&) = delete;
  ByteBudget& operator=(const ByteBudget&) = delete;

  class Reservation {
   public:
    Reservation() = default;
    Reservation(ByteBudget& budget, std::size_t bytes);
    Reservation(Reservation&& other) noexcept;
    Reservation& operator=(Reservation&& other) noexcept;
    ~Reservation();

   private:
    ByteBudget* budget_ = nullptr;
    std::size_t bytes_ = 0;
  };

 private:
  void release(std::size_t bytes);
  std::mutex mutex_;
  std::condition_variable released_;
  std::size_t limit_;
  std::size_t held_ = 0;
};

// Each runner of parallel_for reads files in blocks of this size: small, as there are as many runners as
// cores.
constexpr std::size_t runner_block_size = 256u << 10;

// Runs `work(index, block)` for every index below `count` on the pool and on the calling thread, which
// works too, so the call progresses even while other exports keep the pool busy. Each runner has its own
// read block of `runner_block_size` bytes. Indexes are taken in ascending order; after a failure no new
// index starts, and once every runner has stopped the failure of the lowest index is rethrown: the one
// that a single thread going through the indexes in order would have met first.
void parallel_for(std::size_t count, const std::function<void(std::size_t, std::vector<char>&)>& work);

}  // namespace app_lib::export_zip
