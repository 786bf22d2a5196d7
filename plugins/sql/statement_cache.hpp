#pragma once
#include <sqlite3.h>

#include <cstddef>
#include <list>
#include <string>
#include <unordered_map>
#include <utility>

namespace plugins::sql {

// Prepared statements of one connection by their SQL text, the least recently used dropped first.
class StatementCache {
 public:
  explicit StatementCache(std::size_t capacity) : capacity_(capacity) {}
  ~StatementCache() { clear(); }
  StatementCache(const StatementCache&) = delete;
  StatementCache& operator=(const StatementCache&) = delete;

  // The statement prepared for `sql`, or null.
  sqlite3_stmt* find(const std::string& sql);
  // Keeps `statement` for `sql`, finalizing the least recently used one beyond the capacity.
  void insert(const std::string& sql, sqlite3_stmt* statement);
  void clear();

 private:
  using Entry = std::pair<std::string, sqlite3_stmt*>;
  std::size_t capacity_;
  std::list<Entry> entries_;  // most recently used first
  std::unordered_map<std::string, std::list<Entry>::iterator> index_;
};

}  // namespace plugins::sql
