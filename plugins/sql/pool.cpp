#include "plugins/sql/pool.hpp"

#include <algorithm>
#include <exception>
#include <filesystem>
#include <optional>
#include <utility>

#include "plugins/sql/error.hpp"

namespace plugins::sql {

namespace {

using Clock = Connection::Clock;

constexpr std::size_t kMostConnections = 10;
constexpr auto kAcquireTimeout = std::chrono::seconds(30);
constexpr auto kIdleTimeout = std::chrono::seconds(600);
constexpr auto kMostLifetime = std::chrono::seconds(1800);

}  // namespace

DbPool::DbPool(std::string path, const platform::FsScope& scope) : path_(std::move(path)), scope_(scope) {
  auto slot = std::make_unique<Slot>();
  slot->connection = Connection::open(path_, scope_);
  slots_.push_back(std::move(slot));
}

DbPool::~DbPool() { close(); }

ExecuteResult DbPool::execute(const std::string& query, const platform::Json& values) {
  return with_connection<ExecuteResult>(
      [&](Connection& connection) { return connection.execute(query, values); });
}

std::string DbPool::select(const std::string& query, const platform::Json& values) {
  return with_connection<std::string>(
      [&](Connection& connection) { return connection.select(query, values); });
}

std::vector<ExecuteResult> DbPool::execute_batch(const std::string& query, const platform::Json& rows) {
  return with_connection<std::vector<ExecuteResult>>(
      [&](Connection& connection) { return connection.execute_batch(query, rows); });
}

template <class Result>
Result DbPool::with_connection(const std::function<Result(Connection&)>& call) {
  Slot& slot = acquire();
  std::optional<Result> result;
  std::exception_ptr failure;
  try {
    result.emplace(call(*slot.connection));
  } catch (...) {
    failure = std::current_exception();
  }
  std::optional<std::string> rolled_back = give_back(slot);
  if (failure) std::rethrow_exception(failure);
  if (rolled_back) throw error::sql(*rolled_back);
  return std::move(*result);
}

DbPool::Slot& DbPool::acquire() {
  std::unique_lock lock(mutex_);
  auto ticket = waiting_.insert(waiting_.end(), 0);
  struct LeaveQueue {
    DbPool& pool;
    std::list<int>::iterator ticket;
    ~LeaveQueue() {
      pool.waiting_.erase(ticket);
      pool.changed_.notify_all();
    }
  } leave{*this, ticket};
  auto deadline = Clock::now() + kAcquireTimeout;
  while (!closed_) {
    if (ticket == waiting_.begin()) {
      if (Slot* slot = take(lock)) return *slot;
      if (closed_) break;
    }
    if (changed_.wait_until(lock, deadline) == std::cv_status::timeout && Clock::now() >= deadline) {
      throw error::sql("pool timed out while waiting for an open connection");
    }
  }
  throw error::sql("attempted to acquire a connection on a closed pool");
}

DbPool::Slot* DbPool::take(std::unique_lock<std::mutex>& lock) {
  close_expired(Clock::now());
  if (pinned_) {
    if (pinned_->busy) return nullptr;
    pinned_->busy = true;
    return pinned_;
  }
  while (Slot* idle = most_recent_idle()) {
    idle->busy = true;
    if (test_idle(*idle, lock)) return idle;
    if (closed_) return nullptr;
  }
  return open_new(lock);
}

DbPool::Slot* DbPool::most_recent_idle() {
  Slot* idle = nullptr;
  for (auto& slot : slots_)
    if (!slot->busy && (!idle || slot->last_used > idle->last_used)) idle = slot.get();
  return idle;
}

// Tests an idle connection, taken (busy) by the caller, outside the lock. A dead one is closed and dropped;
// so is a live one when the pool closed meanwhile, given back.
bool DbPool::test_idle(Slot& slot, std::unique_lock<std::mutex>& lock) {
  lock.unlock();
  bool alive = slot.connection->alive();
  lock.lock();
  if (alive && !closed_) return true;
  slot.busy = false;
  if (!alive) {
    auto it = std::find_if(slots_.begin(), slots_.end(), [&](auto& held) { return held.get() == &slot; });
    std::unique_ptr<Slot> dead = std::move(*it);
    slots_.erase(it);
    lock.unlock();
    dead.reset();
    lock.lock();
  }
  changed_.notify_all();
  return false;
}

DbPool::Slot* DbPool::open_new(std::unique_lock<std::mutex>& lock) {
  if (slots_.size() + opening_ >= kMostConnections) return nullptr;
  // The file was created when the pool opened; one moved or deleted since is not made again, empty, in its
  // place, and callers see the same refusal SQLite gives a write to an open connection whose file went away.
  std::error_code missing;
  if (!std::filesystem::exists(path_, missing))
    throw error::sql("error returned from database: (code: " + std::to_string(SQLITE_READONLY_DBMOVED) +
                     ") the database file was moved or deleted");
  // Opening takes a while: the caller keeps its place at the head of the queue meanwhile.
  ++opening_;
  lock.unlock();
  auto slot = std::make_unique<Slot>();
  std::exception_ptr failure;
  try {
    slot->connection = Connection::open(path_, scope_);
  } catch (...) {
    failure = std::current_exception();
  }
  lock.lock();
  --opening_;
  changed_.notify_all();
  if (failure) std::rethrow_exception(failure);
  if (closed_) return nullptr;
  slot->busy = true;
  slots_.push_back(std::move(slot));
  return slots_.back().get();
}

std::optional<std::string> DbPool::give_back(Slot& slot) {
  Connection& connection = *slot.connection;
  std::optional<std::string> rolled_back;
  {
    std::lock_guard lock(mutex_);
    if (connection.in_transaction() && slot.abandoned)
      rolled_back = "the transaction was rolled back: the page that began it was replaced";
    // Two callers began transactions at the same time: statements cannot tell them apart, so the later
    // one is undone and reported.
    else if (connection.in_transaction() && pinned_ && pinned_ != &slot)
      rolled_back = "cannot begin a transaction while another transaction is open on this database";
  }
  if (rolled_back) connection.rollback();
  {
    std::lock_guard lock(mutex_);
    if (connection.in_transaction() && !pinned_) pinned_ = &slot;
    if (!connection.in_transaction() && pinned_ == &slot) pinned_ = nullptr;
    slot.abandoned = false;
    slot.busy = false;
    slot.last_used = Clock::now();
  }
  changed_.notify_all();
  return rolled_back;
}

bool DbPool::roll_back_pinned() {
  Slot* slot = nullptr;
  {
    std::lock_guard lock(mutex_);
    if (!pinned_) return false;
    slot = std::exchange(pinned_, nullptr);
    // A statement still runs on it: giving the connection back rolls the transaction back.
    if (slot->busy) {
      slot->abandoned = true;
      return true;
    }
    slot->busy = true;
  }
  slot->connection->rollback();
  {
    std::lock_guard lock(mutex_);
    slot->busy = false;
    slot->last_used = Clock::now();
  }
  changed_.notify_all();
  return true;
}

void DbPool::close_expired(Clock::time_point now) {
  slots_.remove_if([&](const std::unique_ptr<Slot>& slot) {
    if (slot->busy || slot.get() == pinned_) return false;
    return now - slot->last_used > kIdleTimeout || now - slot->connection->opened_at() > kMostLifetime;
  });
}

void DbPool::close() {
  std::unique_lock lock(mutex_);
  closed_ = true;
  changed_.notify_all();
  changed_.wait(lock, [this] {
    if (opening_ > 0) return false;
    for (auto& slot : slots_)
      if (slot->busy) return false;
    return true;
  });
  pinned_ = nullptr;
  std::list<std::unique_ptr<Slot>> closing = std::move(slots_);
  slots_.clear();
  lock.unlock();
  closing.clear();  // an error while closing a connection is ignored
}

}  // namespace plugins::sql
