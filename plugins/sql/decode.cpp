#include "plugins/sql/decode.hpp"

#include <glib.h>

#include <cmath>
#include <cstring>
#include <string_view>

namespace plugins::sql::decode::sqlite {

namespace {

// GLib's validator refuses NUL bytes, which are valid UTF-8: check the runs between them.
bool is_utf8(std::string_view text) {
  while (!text.empty()) {
    size_t nul = text.find('\0');
    std::string_view run = text.substr(0, nul);
    if (!g_utf8_validate_len(run.data(), run.size(), nullptr)) return false;
    if (nul == std::string_view::npos) break;
    text.remove_prefix(nul + 1);
  }
  return true;
}

platform::Json text_value(sqlite3_stmt* statement, int column) {
  const auto* data = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
  std::string_view text(data ? data : "", sqlite3_column_bytes(statement, column));
  if (!is_utf8(text)) return nullptr;
  return std::string(text);
}

platform::Json blob_value(sqlite3_stmt* statement, int column) {
  const auto* data = static_cast<const unsigned char*>(sqlite3_column_blob(statement, column));
  int size = sqlite3_column_bytes(statement, column);
  platform::Json bytes = platform::Json::array();
  for (int i = 0; i < size; ++i) bytes.push_back(data[i]);
  return bytes;
}

}  // namespace

platform::Json to_json(sqlite3_stmt* statement, int column) {
  switch (sqlite3_column_type(statement, column)) {
    case SQLITE_INTEGER:
      return static_cast<std::int64_t>(sqlite3_column_int64(statement, column));
    case SQLITE_FLOAT: {
      double value = sqlite3_column_double(statement, column);
      if (!std::isfinite(value)) return nullptr;
      return value;
    }
    case SQLITE_TEXT:
      return text_value(statement, column);
    case SQLITE_BLOB:
      return blob_value(statement, column);
    default:
      return nullptr;
  }
}

platform::Json row_to_json(sqlite3_stmt* statement) {
  platform::Json row = platform::Json::object();
  int columns = sqlite3_column_count(statement);
  for (int i = 0; i < columns; ++i) {
    const char* name = sqlite3_column_name(statement, i);
    row[name ? name : ""] = to_json(statement, i);
  }
  return row;
}

}  // namespace plugins::sql::decode::sqlite
