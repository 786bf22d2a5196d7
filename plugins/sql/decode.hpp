#pragma once
#include <sqlite3.h>

#include "platform/json.hpp"

namespace plugins::sql::decode::sqlite {

// The value of `column` in the current row, by its storage class: NULL -> null, INTEGER -> integer,
// REAL -> number (non-finite -> null), TEXT -> string (not UTF-8 -> null), BLOB -> list of bytes.
platform::Json to_json(sqlite3_stmt* statement, int column);

// The current row as an object keyed by column name in column order; a repeated name keeps its first
// position and its last value.
platform::Json row_to_json(sqlite3_stmt* statement);

}  // namespace plugins::sql::decode::sqlite
