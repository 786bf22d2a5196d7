#pragma once
#include <sqlite3.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/fs_scope.hpp"
#include "platform/json.hpp"
#include "plugins/sql/statement_cache.hpp"

namespace plugins::sql {

struct ExecuteResult {
  std::uint64_t rows_affected = 0;
  std::int64_t last_insert_id = 0;
};

// One SQLite connection. Its own worker thread runs every call on it; callers wait for the result.
// Every connection has foreign keys and recursive triggers on, a busy timeout of 5 s, defensive mode,
// no extension loading, and an authorizer that lets ATTACH and VACUUM INTO reach only files `scope`
// allows.
class Connection {
 public:
  using Clock = std::chrono::steady_clock;

  // Opens the existing database file `path`; a file that is not a database fails here.
  static std::unique_ptr<Connection> open(const std::string& path, const platform::FsScope& scope);
  ~Connection();
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  // Runs every statement of `query`; rows changed by them and the connection's last inserted row id.
  ExecuteResult execute(const std::string& query, const platform::Json& values);
  // Runs every statement of `query` and returns the rows they yield as a JSON array of objects, as text.
  std::string select(const std::string& query, const platform::Json& values);
  // Runs `query` once for each list of values in `rows`, all in one transaction: its own (begun and committed
  // here, rolled back on the first failure) unless one is already open. One result per row.
  std::vector<ExecuteResult> execute_batch(const std::string& query, const platform::Json& rows);
  // Ends an open transaction by rolling it back.
  void rollback();
  // Whether the connection still reaches the database file at its path: false once that file was deleted or
  // replaced, when every read would see the old file and every write would be lost with it.
  bool alive();

  // Whether the last call left a transaction open (read after a call has returned).
  bool in_transaction() const { return in_transaction_; }
  Clock::time_point opened_at() const { return opened_at_; }

 private:
  explicit Connection(const platform::FsScope& scope);
  void worker_loop();
  // Runs `job` on the worker thread and waits for it; the transaction state is read after every job.
  template <class Result>
  Result run(std::function<Result()> job);
  void open_database(const std::string& path);
  // Refuses a write to a database file that was deleted or moved since it was opened: SQLite would go on
  // writing to the unlinked file, and every change after it would be lost.
  void ensure_unmoved();
  bool has_moved();
  // `execute` on the worker thread.
  ExecuteResult execute_once(const std::string& query, const platform::Json& values);
  // Prepares, binds and steps each statement of `query` in turn, handing every row to `on_row`.
  void each_statement(const std::string& query, const platform::Json& values,
                      const std::function<void(sqlite3_stmt*)>& on_row,
                      const std::function<void(bool changed)>& after_statement);

  const platform::FsScope& scope_;
  sqlite3* db_ = nullptr;
  StatementCache cache_;
  bool in_transaction_ = false;
  Clock::time_point opened_at_ = Clock::now();

  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::function<void()>> jobs_;
  bool stopping_ = false;
  std::thread worker_;
};

}  // namespace plugins::sql
