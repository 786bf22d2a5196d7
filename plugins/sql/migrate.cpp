/*
 * Brings a database up to date by running its outstanding migrations in list order, each as a
 * series of separate calls on the pool. `BEGIN IMMEDIATE` leaves the connection in a transaction,
 * so the pool pins it and the later calls up to `COMMIT` land on that same connection. The record
 * is written in that transaction, so script and record are kept or undone together.
 */
#include "plugins/sql/migrate.hpp"

#include "plugins/sql/error.hpp"

namespace plugins::sql {

namespace {

const platform::Json kNoValues = platform::Json::array();

bool is_applied(DbPool& pool, std::int64_t version) {
  // The version is our own integer, written into the SQL so that it keeps all 64 bits.
  return pool.select("SELECT 1 FROM _velmora_migrations WHERE version = " + std::to_string(version),
                     kNoValues) != "[]";
}

// Undoes a failed migration; a migration whose own SQL ended the transaction leaves nothing to undo.
void rollback(DbPool& pool) {
  try {
    pool.execute("ROLLBACK", kNoValues);
  } catch (const error::Error&) {
  }
}

void apply(DbPool& pool, const Migration& migration) {
  pool.execute("BEGIN IMMEDIATE", kNoValues);
  try {
    pool.execute(migration.sql, kNoValues);
    pool.execute("INSERT INTO _velmora_migrations (version, description, applied_at) VALUES (" +
                     std::to_string(migration.version) + ", ?, unixepoch())",
                 platform::Json::array({migration.description}));
    pool.execute("COMMIT", kNoValues);
  } catch (const error::Error& failure) {
    // Undone before the error is built, so the pool's connection is unpinned; a failing `ROLLBACK`
    // is swallowed to keep the first failure's text.
    rollback(pool);
    throw error::migration("migration " + std::to_string(migration.version) + " (" + migration.description +
                           ") failed: " + failure.text());
  }
}

}  // namespace

void apply_migrations(DbPool& pool, const MigrationList& list) {
  try {
    pool.execute(
        "CREATE TABLE IF NOT EXISTS _velmora_migrations (version INTEGER PRIMARY KEY, description TEXT NOT "
        "NULL, "
        "applied_at INTEGER NOT NULL)",
        kNoValues);
    // If version 2 of 1, 2, 3 fails, 1 stays recorded and 3 is not tried.
    for (const Migration& migration : list) {
      if (migration.kind == MigrationKind::Up && !is_applied(pool, migration.version)) apply(pool, migration);
    }
  } catch (const error::Error& failure) {
    // Already names its version, so it is not wrapped again.
    if (failure.kind() == error::Kind::Migration) throw;
    throw error::migration("migrations could not be applied: " + failure.text());
  }
}

}  // namespace plugins::sql
