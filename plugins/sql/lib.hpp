#pragma once
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "platform/plugin.hpp"
#include "plugins/sql/fair_lock.hpp"
#include "plugins/sql/migrate.hpp"
#include "plugins/sql/pool.hpp"

namespace plugins::sql {

// Managed state: the open databases by the connection string the page gave to `load`. Statements and
// `close` share the lock; `load` takes it exclusively only to store its new pool.
struct DbInstances {
  static constexpr const char* state_type_name = "plugins::sql::DbInstances";
  FairRwLock lock;
  std::map<std::string, std::shared_ptr<DbPool>> pools;
};

// Managed state: the migration lists not applied yet, by database name. A list is applied on the first
// `load` of its name and then removed.
struct Migrations {
  static constexpr const char* state_type_name = "plugins::sql::Migrations";
  std::mutex lock;
  std::map<std::string, MigrationList> lists;
};

// Builds the plugin `sql`, optionally with migrations per database name.
struct Builder {
  std::optional<std::map<std::string, MigrationList>> migrations;
  std::unique_ptr<platform::Plugin> build() const;
};

// The SQL bridge, reached from the page as "plugin:sql|<command>"; built without migrations.
std::unique_ptr<platform::Plugin> make_plugin();

}  // namespace plugins::sql
