/*
 * Runs export jobs on one set of detached threads and lets callers wait for the jobs they queued.
 * A job is counted into its group before it is queued; a worker runs it, destroys it and then
 * counts it out, which is what the group's wait sleeps on. The parallel loop builds on this: the
 * caller and its helper jobs draw indexes from one shared counter until they run out or one fails.
 * The byte budget stands apart and blocks a reservation until enough bytes are given back.
 */
#include "src/export/export_pool.hpp"

#include <algorithm>
#include <atomic>
#include <deque>
#include <exception>
#include <thread>
#include <utility>

namespace app_lib::export_zip {

void JobGroup::wait() {
  std::unique_lock lock(mutex_);
  finished_.wait(lock, [&] { return pending_ == 0; });
}

void JobGroup::add() {
  std::lock_guard lock(mutex_);
  ++pending_;
}

void JobGroup::finish() {
  std::lock_guard lock(mutex_);
  // Notifying under the lock keeps a waiter from returning, and destroying the group, while
  // finished_ is still in use here.
  if (--pending_ == 0) finished_.notify_all();
}

ByteBudget::Reservation::Reservation(ByteBudget& budget, std::size_t bytes)
    : budget_(&budget), bytes_(bytes) {
  std::unique_lock lock(budget.mutex_);
  // With a limit of 100 and 70 held, 30 more pass and 31 wait; a request for 500 passes once held_
  // is 0.
  budget.released_.wait(lock, [&] { return budget.held_ == 0 || budget.held_ + bytes <= budget.limit_; });
  budget.held_ += bytes;
}

// The source loses its budget pointer, so the bytes are given back once, by the new owner.
ByteBudget::Reservation::Reservation(Reservation&& other) noexcept
    : budget_(std::exchange(other.budget_, nullptr)), bytes_(other.bytes_) {}

ByteBudget::Reservation& ByteBudget::Reservation::operator=(Reservation&& other) noexcept {
  if (this != &other) {
    if (budget_) budget_->release(bytes_);
    budget_ = std::exchange(other.budget_, nullptr);
    bytes_ = other.bytes_;
  }
  return *this;
}

ByteBudget::Reservation::~Reservation() {
  if (budget_) budget_->release(bytes_);
}

void ByteBudget::release(std::size_t bytes) {
  std::lock_guard lock(mutex_);
  held_ -= bytes;
  released_.notify_all();
}

struct WorkerPool::State {
  mutable std::mutex mutex;
  std::condition_variable wake;
  std::deque<std::pair<JobGroup*, std::function<void()>>> jobs;
  std::size_t running = 0;
};

WorkerPool::WorkerPool(std::size_t size) : state_(new State), size_(size) {
  for (std::size_t i = 0; i < size_; ++i)
    std::thread([state = state_] {
      std::unique_lock lock(state->mutex);
      for (;;) {
        state->wake.wait(lock, [&] { return !state->jobs.empty(); });
        auto [group, job] = std::move(state->jobs.front());
        state->jobs.pop_front();
        ++state->running;
        lock.unlock();
        job();
        job = nullptr;  // what the job holds is released before it counts as done
        lock.lock();
        --state->running;
        lock.unlock();
        group->finish();  // the last touch: the group may be gone once its waiter wakes
        lock.lock();
      }
    }).detach();
}

WorkerPool& WorkerPool::shared() {
  // Never destroyed: its threads wait for work until the process ends.
  static WorkerPool* pool = new WorkerPool(std::max(1u, std::thread::hardware_concurrency()));
  return *pool;
}

void WorkerPool::submit(JobGroup& group, std::function<void()> job) {
  // Counted before a worker can see the job; a finish that came first would wrap pending_ below
  // zero.
  group.add();
  {
    std::lock_guard lock(state_->mutex);
    state_->jobs.emplace_back(&group, std::move(job));
  }
  state_->wake.notify_one();
}

std::size_t WorkerPool::pending() const {
  std::lock_guard lock(state_->mutex);
  return state_->jobs.size() + state_->running;
}

namespace {

struct ForState {
  std::size_t count = 0;
  const std::function<void(std::size_t, std::vector<char>&)>* work = nullptr;
  std::atomic<std::size_t> next{0};
  std::atomic<bool> failed{false};
  std::mutex mutex;
  std::size_t failed_index = SIZE_MAX;
  std::exception_ptr failure;

  void run() {
    std::vector<char> block;
    for (std::size_t index; !failed.load() && (index = next.fetch_add(1)) < count;) {
      try {
        if (block.empty()) block.resize(runner_block_size);
        (*work)(index, block);
      } catch (...) {
        std::lock_guard lock(mutex);
        // Runners fail in any order: when index 5 fails and then index 3, which was already
        // running, 3 replaces it.
        if (index < failed_index) {
          failed_index = index;
          failure = std::current_exception();
        }
        failed.store(true);
      }
    }
  }
};

}  // namespace

void parallel_for(std::size_t count, const std::function<void(std::size_t, std::vector<char>&)>& work) {
  ForState state;
  state.count = count;
  state.work = &work;
  WorkerPool& pool = WorkerPool::shared();
  JobGroup helpers;  // declared after `state`, so it waits before `state` goes
  // The caller takes a share itself, so 3 indexes on a pool of 8 queue two helpers, and 0 or 1
  // index queues none.
  for (std::size_t i = 0; i < std::min(pool.size(), count > 0 ? count - 1 : 0); ++i)
    pool.submit(helpers, [&state] { state.run(); });
  state.run();
  helpers.wait();
  if (state.failure) std::rethrow_exception(state.failure);
}

}  // namespace app_lib::export_zip
