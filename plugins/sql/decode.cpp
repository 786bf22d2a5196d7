/*
 * Turns SQLite result rows into the text of one JSON array, appending to a single string as the
 * rows are stepped. The first row of a statement fixes the column keys, already escaped, and later
 * rows reuse them until next_statement drops them. Values are read from the statement's current
 * row, so add_row must be called before the next step or reset. finish closes the array and gives
 * the text away, so it comes last.
 */
#include "plugins/sql/decode.hpp"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <string_view>

#include "platform/json.hpp"
#include "platform/utf8.hpp"

namespace plugins::sql::decode::sqlite {

namespace {

// nlohmann's escaping without ensure_ascii: the short escapes, \u00xx for the other control characters,
// every other byte as it is.
void append_string(std::string& out, std::string_view text) {
  static constexpr char hex[] = "0123456789abcdef";
  out += '"';
  // Start of the run of bytes not yet copied. Runs that need no escape are appended whole, either
  // at the next escaped byte or after the loop.
  std::size_t plain = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    auto byte = static_cast<unsigned char>(text[i]);
    if (byte >= 0x20 && byte != '"' && byte != '\\') continue;
    out.append(text.substr(plain, i - plain));
    plain = i + 1;
    switch (byte) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\b':
        out += "\\b";
        break;
      case '\f':
        out += "\\f";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        out += "\\u00";
        out += hex[byte >> 4];
        out += hex[byte & 0xf];
    }
  }
  out.append(text.substr(plain));
  out += '"';
}

template <class Integer>
void append_integer(std::string& out, Integer value) {
  // The longest 64-bit value, the lowest negative one, takes 20 characters, so the conversion
  // cannot run out of room.
  char digits[24];
  auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  out.append(digits, end);
}

void append_real(std::string& out, double value) {
  if (!std::isfinite(value)) {
    out += "null";
    return;
  }
  out += platform::Json(value).dump();
}

void append_text(std::string& out, sqlite3_stmt* statement, int column) {
  // The text is fetched before its length, because fetching may convert the value and the byte
  // count must describe the converted form. The explicit length also keeps text that holds a NUL
  // whole.
  const auto* data = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
  std::string_view text(data ? data : "", sqlite3_column_bytes(statement, column));
  if (platform::is_utf8(text))
    append_string(out, text);
  else
    out += "null";
}

void append_blob(std::string& out, sqlite3_stmt* statement, int column) {
  // A zero-length blob gives a null pointer, but its size is 0, so the loop never reads it and the
  // result is [].
  const auto* data = static_cast<const unsigned char*>(sqlite3_column_blob(statement, column));
  int size = sqlite3_column_bytes(statement, column);
  out += '[';
  for (int i = 0; i < size; ++i) {
    if (i > 0) out += ',';
    append_integer(out, data[i]);
  }
  out += ']';
}

void append_value(std::string& out, sqlite3_stmt* statement, int column) {
  switch (sqlite3_column_type(statement, column)) {
    case SQLITE_INTEGER:
      return append_integer(out, static_cast<std::int64_t>(sqlite3_column_int64(statement, column)));
    case SQLITE_FLOAT:
      return append_real(out, sqlite3_column_double(statement, column));
    case SQLITE_TEXT:
      return append_text(out, statement, column);
    case SQLITE_BLOB:
      return append_blob(out, statement, column);
    default:
      out += "null";
  }
}

}  // namespace

void RowsWriter::read_columns(sqlite3_stmt* statement) {
  int count = sqlite3_column_count(statement);
  for (int i = 0; i < count; ++i) {
    const char* raw = sqlite3_column_name(statement, i);
    std::string_view name(raw ? raw : "");
    if (!platform::is_utf8(name) && !non_utf8_name_) non_utf8_name_ = std::string(name);
    std::string key;
    append_string(key, name);
    key += ':';
    bool repeated = false;
    // For columns a, b, a the second a only moves the index of the first entry to 2, so each row
    // is written as a (third value), then b.
    for (Column& column : columns_) {
      if (column.key != key) continue;
      column.index = i;
      repeated = true;
    }
    if (!repeated) columns_.push_back({std::move(key), i});
  }
}

void RowsWriter::add_row(sqlite3_stmt* statement) {
  // An empty list means this is the first row since the start or since next_statement; a statement
  // that yields rows has at least one column.
  if (columns_.empty()) read_columns(statement);
  if (!empty()) text_ += ',';
  text_ += '{';
  for (std::size_t i = 0; i < columns_.size(); ++i) {
    if (i > 0) text_ += ',';
    text_ += columns_[i].key;
    append_value(text_, statement, columns_[i].index);
  }
  text_ += '}';
}

std::string RowsWriter::finish() {
  if (non_utf8_name_) throw NonUtf8Name(*non_utf8_name_);
  text_ += ']';
  // The move is spelled out because a member would otherwise be copied on return.
  return std::move(text_);
}

}  // namespace plugins::sql::decode::sqlite
