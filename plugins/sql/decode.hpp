#pragma once
#include <sqlite3.h>

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace plugins::sql::decode::sqlite {

// A column name that is not valid UTF-8: JSON cannot carry it.
struct NonUtf8Name : std::runtime_error {
  explicit NonUtf8Name(std::string name)
      : std::runtime_error("column name is not UTF-8"), name(std::move(name)) {}
  std::string name;
};

// Writes rows straight into one JSON array text, byte for byte as nlohmann's compact dump of the same
// objects: no object per row is built. Each value by its storage class: NULL -> null, INTEGER -> integer,
// REAL -> number (non-finite -> null), TEXT -> string (not UTF-8 -> null), BLOB -> list of bytes.
class RowsWriter {
 public:
  // Appends the current row as an object keyed by column name in column order; a repeated name keeps its
  // first position and its last value.
  void add_row(sqlite3_stmt* statement);
  // The next row comes from another statement, with columns of its own.
  void next_statement() { columns_.clear(); }
  bool empty() const { return text_.size() == 1; }
  // The array's text; a column name that was not UTF-8 fails here, once every statement has run.
  std::string finish();

 private:
  struct Column {
    std::string key;  // the name written as a JSON string, with its colon
    int index;        // the last column of that name
  };
  void read_columns(sqlite3_stmt* statement);

  std::vector<Column> columns_;
  std::optional<std::string> non_utf8_name_;
  std::string text_ = "[";
};

}  // namespace plugins::sql::decode::sqlite
