#pragma once
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <list>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/fs_scope.hpp"
#include "platform/json.hpp"
#include "plugins/sql/connection.hpp"

namespace plugins::sql {

// The connections of one open database: at most 10, opened on demand, an idle one reused before a
// new one is opened, after a test that it still reaches its file (a dead one is dropped); waiting callers are
// served in arrival order for up to 30 s. Idle connections close
// after 600 s, every connection after a life of 1800 s.
//
// A connection left inside a transaction stays pinned: every later statement on this database runs on
// it until the transaction ends, so a transaction spread over several calls stays one transaction. When
// the page that began it is gone, `roll_back_pinned` ends it.
class DbPool {
 public:
  // Opens the pool on the existing database file `path` with one connection, kept idle.
  DbPool(std::string path, const platform::FsScope& scope);
  ~DbPool();
  DbPool(const DbPool&) = delete;
  DbPool& operator=(const DbPool&) = delete;

  ExecuteResult execute(const std::string& query, const platform::Json& values);
  // The rows as a JSON array text.
  std::string select(const std::string& query, const platform::Json& values);
  std::vector<ExecuteResult> execute_batch(const std::string& query, const platform::Json& rows);
  // Refuses new callers, waits until every connection is free and closes them all. Never fails.
  void close();
  // Rolls back the pinned transaction and unpins it; false when there is none. A statement still running
  // in it is rolled back as it ends and fails.
  bool roll_back_pinned();

 private:
  struct Slot {
    std::unique_ptr<Connection> connection;
    bool busy = false;
    bool abandoned = false;  // its transaction is rolled back when the running statement ends
    Connection::Clock::time_point last_used = Connection::Clock::now();
  };

  template <class Result>
  Result with_connection(const std::function<Result(Connection&)>& call);
  Slot& acquire();
  // Takes a connection for the caller at the head of the queue, or null when it must wait.
  Slot* take(std::unique_lock<std::mutex>& lock);
  Slot* most_recent_idle();
  bool test_idle(Slot& slot, std::unique_lock<std::mutex>& lock);
  Slot* open_new(std::unique_lock<std::mutex>& lock);
  // Gives the connection back; the failure text when the work done on it was rolled back.
  std::optional<std::string> give_back(Slot& slot);
  void close_expired(Connection::Clock::time_point now);

  const std::string path_;
  const platform::FsScope& scope_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::list<std::unique_ptr<Slot>> slots_;
  std::size_t opening_ = 0;
  Slot* pinned_ = nullptr;
  std::list<int> waiting_;  // one entry per waiting caller, in arrival order
  bool closed_ = false;
};

}  // namespace plugins::sql
