#pragma once
#include <optional>
#include <string>

#include "platform/app.hpp"
#include "platform/json.hpp"
#include "plugins/sql/lib.hpp"

namespace plugins::sql::commands {

// Opens a new pool for `db`, applies the migrations waiting for that name, and stores the pool under that
// exact text, replacing any pool stored there.
std::string load(platform::App& app, DbInstances& instances, Migrations& migrations, const std::string& db);
// [rows affected, last insert row id]
platform::Json execute(DbInstances& instances, const std::string& db, const std::string& query,
                       const platform::Json& values);
// [rows affected, last insert row id] of `query` run once per list of values in `rows`, in one transaction.
platform::Json execute_batch(DbInstances& instances, const std::string& db, const std::string& query,
                             const platform::Json& rows);
// The rows as a JSON array of objects, written as text, in the order the statement yields them.
std::string select(DbInstances& instances, const std::string& db, const std::string& query,
                   const platform::Json& values);
// Closes the pool of `db`, or every pool; the names stay known.
void close(DbInstances& instances, const std::optional<std::string>& db);

}  // namespace plugins::sql::commands
