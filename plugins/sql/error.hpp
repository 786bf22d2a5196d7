#pragma once
#include <sqlite3.h>

#include <stdexcept>
#include <string>

namespace plugins::sql::error {

enum class Kind { Sql, Migration, InvalidDbUrl, DatabaseNotLoaded };

// A failure of the SQL bridge; its text is what the page receives.
class Error : public std::runtime_error {
 public:
  Error(Kind kind, const std::string& text) : std::runtime_error(text), kind_(kind), text_(text) {}
  Kind kind() const { return kind_; }
  // The whole text, even where it holds a NUL that what() would stop at.
  const std::string& text() const { return text_; }

 private:
  Kind kind_;
  std::string text_;
};

Error sql(const std::string& text);
// The last error SQLite reported on `db`, with its extended result code.
Error from_database(sqlite3* db);
Error migration(const std::string& text);
Error invalid_db_url(const std::string& detail);
Error database_not_loaded(const std::string& name);

}  // namespace plugins::sql::error
