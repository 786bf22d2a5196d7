/*
 * Keeps statements in a list ordered by use, with a map from SQL text to list position; splicing
 * moves an entry without invalidating the stored iterator.
 */
#include "plugins/sql/statement_cache.hpp"

namespace plugins::sql {

sqlite3_stmt* StatementCache::find(const std::string& sql) {
  auto it = index_.find(sql);
  if (it == index_.end()) return nullptr;
  entries_.splice(entries_.begin(), entries_, it->second);
  return it->second->second;
}

// Takes ownership of `statement`; call it after `find` returned null for the same text.
void StatementCache::insert(const std::string& sql, sqlite3_stmt* statement) {
  entries_.emplace_front(sql, statement);
  index_[sql] = entries_.begin();
  while (entries_.size() > capacity_) {
    sqlite3_finalize(entries_.back().second);
    index_.erase(entries_.back().first);
    entries_.pop_back();
  }
}

void StatementCache::clear() {
  for (Entry& entry : entries_) sqlite3_finalize(entry.second);
  entries_.clear();
  index_.clear();
}

}  // namespace plugins::sql
