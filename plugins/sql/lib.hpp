#pragma once
#include <map>
#include <memory>
#include <string>

#include "platform/plugin.hpp"
#include "plugins/sql/fair_lock.hpp"
#include "plugins/sql/pool.hpp"

namespace plugins::sql {

// Managed state: the open databases by the connection string the page gave to `load`. Statements and
// `close` share the lock; `load` takes it exclusively only to store its new pool.
struct DbInstances {
  static constexpr const char* state_type_name = "plugins::sql::DbInstances";
  FairRwLock lock;
  std::map<std::string, std::shared_ptr<DbPool>> pools;
};

// The SQL bridge, reached from the page as "plugin:sql|<command>".
std::unique_ptr<platform::Plugin> make_plugin();

}  // namespace plugins::sql
