/*
 * Builds the bridge's errors, each pairing a kind with the finished text. from_database must run
 * before any further call on that connection, since SQLite keeps only the outcome of the latest
 * one.
 */
#include "plugins/sql/error.hpp"

namespace plugins::sql::error {

Error sql(const std::string& text) { return Error(Kind::Sql, text); }

Error from_database(sqlite3* db) {
  return sql("error returned from database: (code: " + std::to_string(sqlite3_extended_errcode(db)) + ") " +
             sqlite3_errmsg(db));
}

Error migration(const std::string& text) { return Error(Kind::Migration, text); }

Error invalid_db_url(const std::string& detail) {
  return Error(Kind::InvalidDbUrl, "invalid connection url: " + detail);
}

Error database_not_loaded(const std::string& name) {
  return Error(Kind::DatabaseNotLoaded, "database " + name + " not loaded");
}

}  // namespace plugins::sql::error
