#include "plugins/sql/connection.hpp"

#include <cctype>
#include <string_view>

#include "plugins/sql/bind.hpp"
#include "plugins/sql/decode.hpp"
#include "plugins/sql/error.hpp"

namespace plugins::sql {

namespace {

constexpr std::size_t kCachedStatements = 100;
constexpr int kBusyTimeoutMs = 5000;

bool names_a_folder(const char* pragma) {
  std::string_view name(pragma ? pragma : "");
  return name == "temp_store_directory" || name == "data_store_directory";
}

// SQL from the page may attach (or VACUUM INTO) only temporary databases and files inside the scope,
// and may not move SQLite's own files to another folder. A file name that is not a literal reaches the
// authorizer as null and is refused.
int authorize(void* scope, int action, const char* file, const char* value, const char*, const char*) {
  if (action == SQLITE_PRAGMA) return names_a_folder(file) && value ? SQLITE_DENY : SQLITE_OK;
  if (action != SQLITE_ATTACH) return SQLITE_OK;
  if (!file) return SQLITE_DENY;
  std::string_view name(file);
  if (name.empty() || name == ":memory:") return SQLITE_OK;
  bool allowed = name.front() == '/' && static_cast<const platform::FsScope*>(scope)->is_allowed(name);
  return allowed ? SQLITE_OK : SQLITE_DENY;
}

bool is_blank(const char* begin, const char* end) {
  for (const char* c = begin; c < end && *c; ++c)
    if (!std::isspace(static_cast<unsigned char>(*c))) return false;
  return true;
}

// Leaves a statement ready for its next use: cached ones are reset, one-off ones finalized.
class StatementUse {
 public:
  StatementUse(sqlite3_stmt* statement, bool cached) : statement_(statement), cached_(cached) {}
  ~StatementUse() {
    if (!cached_) {
      sqlite3_finalize(statement_);
      return;
    }
    sqlite3_reset(statement_);
    sqlite3_clear_bindings(statement_);
  }
  StatementUse(const StatementUse&) = delete;
  StatementUse& operator=(const StatementUse&) = delete;

 private:
  sqlite3_stmt* statement_;
  bool cached_;
};

}  // namespace

Connection::Connection(const platform::FsScope& scope)
    : scope_(scope), cache_(kCachedStatements), worker_([this] { worker_loop(); }) {}

std::unique_ptr<Connection> Connection::open(const std::string& path, const platform::FsScope& scope) {
  std::unique_ptr<Connection> connection(new Connection(scope));
  Connection& opened = *connection;
  opened.run<void>([&opened, &path] { opened.open_database(path); });
  return connection;
}

Connection::~Connection() {
  run<void>([this] {
    cache_.clear();
    sqlite3_close_v2(db_);  // the last connection of a WAL database checkpoints and removes the log
    db_ = nullptr;
  });
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_one();
  worker_.join();
}

void Connection::worker_loop() {
  std::unique_lock lock(mutex_);
  while (true) {
    wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
    if (jobs_.empty()) return;
    auto job = std::move(jobs_.front());
    jobs_.pop_front();
    lock.unlock();
    job();
    lock.lock();
  }
}

template <class Result>
Result Connection::run(std::function<Result()> job) {
  std::packaged_task<Result()> task([this, &job] {
    struct ReadTransactionState {
      Connection& connection;
      ~ReadTransactionState() {
        connection.in_transaction_ = connection.db_ && !sqlite3_get_autocommit(connection.db_);
      }
    } read_state{*this};
    return job();
  });
  auto result = task.get_future();
  {
    std::lock_guard lock(mutex_);
    jobs_.emplace_back([&task] { task(); });
  }
  wake_.notify_one();
  return result.get();
}

void Connection::open_database(const std::string& path) {
  // With CREATE, an ATTACH that the authorizer lets through may create its file. Only the worker thread
  // touches the database, so SQLite's own mutex per call (a fifth of the time reading rows) is left out.
  if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                      nullptr) == SQLITE_OK) {
    sqlite3_extended_result_codes(db_, 1);
    sqlite3_busy_timeout(db_, kBusyTimeoutMs);
    sqlite3_db_config(db_, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    sqlite3_db_config(db_, SQLITE_DBCONFIG_ENABLE_LOAD_EXTENSION, 0, nullptr);
    sqlite3_enable_load_extension(db_, 0);
    sqlite3_set_authorizer(db_, authorize, const_cast<platform::FsScope*>(&scope_));
    // Reading the schema version reads the file header, so a file that is not a database fails here.
    const char* setup = "PRAGMA foreign_keys = ON; PRAGMA recursive_triggers = ON; PRAGMA schema_version;";
    if (sqlite3_exec(db_, setup, nullptr, nullptr, nullptr) == SQLITE_OK) return;
  }
  error::Error failure = db_ ? error::from_database(db_) : error::sql("out of memory");
  sqlite3_close_v2(db_);
  db_ = nullptr;
  throw failure;
}

void Connection::each_statement(const std::string& query, const platform::Json& values,
                                const std::function<void(sqlite3_stmt*)>& on_row,
                                const std::function<void(bool changed)>& after_statement) {
  Binder binder(values);
  auto run_statement = [&](sqlite3_stmt* statement) {
    binder.bind(statement);
    sqlite3_int64 changes_before = sqlite3_total_changes64(db_);
    int rc;
    while ((rc = sqlite3_step(statement)) == SQLITE_ROW) on_row(statement);
    if (rc != SQLITE_DONE) throw error::from_database(db_);
    after_statement(sqlite3_total_changes64(db_) != changes_before);
  };
  if (sqlite3_stmt* cached = cache_.find(query)) {
    StatementUse use(cached, true);
    run_statement(cached);
    return;
  }
  const char* begin = query.c_str();
  const char* end = begin + query.size();
  while (begin < end && *begin) {
    sqlite3_stmt* statement = nullptr;
    const char* tail = nullptr;
    if (sqlite3_prepare_v3(db_, begin, static_cast<int>(end - begin), SQLITE_PREPARE_PERSISTENT, &statement,
                           &tail) != SQLITE_OK) {
      throw error::from_database(db_);
    }
    if (!statement) break;  // only blanks or comments were left
    // Queries of a single statement are kept for reuse; the statements of a longer one are not.
    bool whole = begin == query.c_str() && is_blank(tail, end);
    if (whole) cache_.insert(query, statement);
    StatementUse use(statement, whole);
    run_statement(statement);
    begin = tail;
  }
}

ExecuteResult Connection::execute_once(const std::string& query, const platform::Json& values) {
  ExecuteResult result;
  // A statement that changed nothing reports 0, not the count left over from an earlier one.
  each_statement(
      query, values, [](sqlite3_stmt*) {},
      [&](bool changed) {
        if (changed) result.rows_affected += sqlite3_changes64(db_);
      });
  result.last_insert_id = sqlite3_last_insert_rowid(db_);
  return result;
}

bool Connection::has_moved() {
  int moved = 0;
  return sqlite3_file_control(db_, "main", SQLITE_FCNTL_HAS_MOVED, &moved) == SQLITE_OK && moved;
}

bool Connection::alive() {
  return run<bool>([this] { return db_ && !has_moved(); });
}

void Connection::ensure_unmoved() {
  if (!has_moved()) return;
  // What an open transaction wrote would only reach the unlinked file.
  if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
  throw error::sql("error returned from database: (code: " + std::to_string(SQLITE_READONLY_DBMOVED) +
                   ") the database file was moved or deleted");
}

ExecuteResult Connection::execute(const std::string& query, const platform::Json& values) {
  return run<ExecuteResult>([&] {
    ensure_unmoved();
    return execute_once(query, values);
  });
}

std::vector<ExecuteResult> Connection::execute_batch(const std::string& query, const platform::Json& rows) {
  return run<std::vector<ExecuteResult>>([&] {
    ensure_unmoved();
    bool own_transaction = sqlite3_get_autocommit(db_) != 0;
    if (own_transaction && sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK)
      throw error::from_database(db_);
    std::vector<ExecuteResult> results;
    try {
      for (const platform::Json& values : rows) results.push_back(execute_once(query, values));
      if (own_transaction && sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK)
        throw error::from_database(db_);
    } catch (...) {
      if (own_transaction && !sqlite3_get_autocommit(db_))
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
      throw;
    }
    return results;
  });
}

std::string Connection::select(const std::string& query, const platform::Json& values) {
  return run<std::string>([&] {
    decode::sqlite::RowsWriter rows;
    each_statement(
        query, values, [&](sqlite3_stmt* statement) { rows.add_row(statement); },
        [&](bool) { rows.next_statement(); });
    return rows.finish();
  });
}

void Connection::rollback() {
  run<void>([this] { sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr); });
}

}  // namespace plugins::sql
