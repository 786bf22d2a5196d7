#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "plugins/sql/pool.hpp"

namespace plugins::sql {

enum class MigrationKind { Up, Down };

struct Migration {
  std::int64_t version = 0;
  std::string description;
  std::string sql;
  MigrationKind kind = MigrationKind::Up;
};

// The migrations of one database, in the order they apply.
using MigrationList = std::vector<Migration>;

// Applies the "up" migrations of `list` that the database has not recorded yet, each in its own
// transaction together with its record in the table "_velmora_migrations". Throws error::Error Migration.
void apply_migrations(DbPool& pool, const MigrationList& list);

}  // namespace plugins::sql
