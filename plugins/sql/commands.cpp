/*
 * Carries out the bridge's calls on the pools kept in one map shared by name. Loading puts a pool
 * into the map under the exclusive lock; the other calls hold the lock shared until the pool has
 * done its work, so they can overlap each other but never the moment a pool is replaced. A call
 * that names a database absent from the map throws the not-loaded error.
 */
#include "plugins/sql/commands.hpp"

#include <mutex>
#include <shared_mutex>
#include <vector>

#include "plugins/sql/error.hpp"
#include "plugins/sql/wrapper.hpp"

namespace plugins::sql::commands {

namespace {

// The pool of `db`; the caller holds the lock shared.
DbPool& pool_of(DbInstances& instances, const std::string& db) {
  auto it = instances.pools.find(db);
  if (it == instances.pools.end()) throw error::database_not_loaded(db);
  return *it->second;
}

}  // namespace

std::string load(platform::App& app, DbInstances& instances, Migrations& migrations, const std::string& db) {
  std::shared_ptr<DbPool> pool = connect(db, app);
  {
    std::lock_guard lock(migrations.lock);
    // The list leaves the map as it is taken, so a later load of the same name does not apply it
    // again. The new pool is stored only after this block, so no call finds it in the map before
    // its migrations have run.
    auto waiting = migrations.lists.extract(db);
    if (waiting) apply_migrations(*pool, waiting.mapped());
  }
  {
    std::unique_lock lock(instances.lock);
    // No statement runs while the lock is held exclusively: the replaced pool, swapped into `pool`,
    // closes when this function returns, outside the lock.
    instances.pools[db].swap(pool);
  }
  return db;
}

platform::Json execute(DbInstances& instances, const std::string& db, const std::string& query,
                       const platform::Json& values) {
  std::shared_lock lock(instances.lock);
  ExecuteResult result = pool_of(instances, db).execute(query, values);
  return platform::Json::array({result.rows_affected, result.last_insert_id});
}

platform::Json execute_batch(DbInstances& instances, const std::string& db, const std::string& query,
                             const platform::Json& rows) {
  std::shared_lock lock(instances.lock);
  platform::Json results = platform::Json::array();
  for (const ExecuteResult& result : pool_of(instances, db).execute_batch(query, rows))
    results.push_back(platform::Json::array({result.rows_affected, result.last_insert_id}));
  return results;
}

std::string select(DbInstances& instances, const std::string& db, const std::string& query,
                   const platform::Json& values) {
  std::shared_lock lock(instances.lock);
  return pool_of(instances, db).select(query, values);
}

void close(DbInstances& instances, const std::optional<std::string>& db) {
  std::shared_lock lock(instances.lock);
  std::vector<std::string> names;
  if (db) {
    names.push_back(*db);
  } else {
    // With no name given, an empty map closes nothing and raises no error.
    for (const auto& [name, pool] : instances.pools) names.push_back(name);
  }
  for (const std::string& name : names) pool_of(instances, name).close();
}

}  // namespace plugins::sql::commands
