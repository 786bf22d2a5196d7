#include "plugins/sql/bind.hpp"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <limits>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "plugins/sql/error.hpp"
#include "plugins/sql/wrapper.hpp"

namespace plugins::sql {

namespace {

constexpr std::size_t kBeyondAnyValue = std::numeric_limits<std::size_t>::max();

struct Placeholder {
  int index = 0;           // SQLite's parameter index
  std::size_t number = 0;  // the value it takes, from 1
};

// SQLite's identifier characters: letters, digits, '_', '$' and every byte of a multi-byte character.
bool is_id_char(char c) {
  auto byte = static_cast<unsigned char>(c);
  return std::isalnum(byte) || c == '_' || c == '$' || byte >= 0x80;
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// End of a quoted string or identifier starting at `at`; a doubled closing quote stays inside.
std::size_t quoted_end(std::string_view sql, std::size_t at, char close) {
  std::size_t i = at + 1;
  while (i < sql.size()) {
    if (sql[i] == close) {
      if (close != ']' && i + 1 < sql.size() && sql[i + 1] == close) {
        i += 2;
        continue;
      }
      return i + 1;
    }
    ++i;
  }
  return sql.size();
}

// End of a named variable (":a", "@a", "$a", "#a") as SQLite's tokenizer reads it, or `at` + 1 when
// no name follows the sign.
std::size_t variable_end(std::string_view sql, std::size_t at) {
  std::size_t i = at + 1;
  int letters = 0;
  while (i < sql.size()) {
    char c = sql[i];
    if (is_id_char(c)) {
      ++letters;
      ++i;
    } else if (c == '(' && letters > 0) {
      while (i < sql.size() && !std::isspace(static_cast<unsigned char>(sql[i])) && sql[i] != ')') ++i;
      return i < sql.size() && sql[i] == ')' ? i + 1 : i;
    } else if (c == ':' && i + 1 < sql.size() && sql[i + 1] == ':') {
      i += 2;
    } else {
      break;
    }
  }
  return letters > 0 ? i : at + 1;
}

// The placeholders' texts in the order they occur, skipping literals, quoted names and comments.
std::vector<std::string_view> placeholder_texts(std::string_view sql) {
  std::vector<std::string_view> found;
  std::size_t i = 0;
  while (i < sql.size()) {
    char c = sql[i];
    char next = i + 1 < sql.size() ? sql[i + 1] : '\0';
    std::size_t end = i + 1;
    if (c == '\'' || c == '"' || c == '`') {
      end = quoted_end(sql, i, c);
    } else if (c == '[') {
      end = quoted_end(sql, i, ']');
    } else if (c == '-' && next == '-') {
      end = std::min(sql.find('\n', i), sql.size());
    } else if (c == '/' && next == '*') {
      std::size_t close = sql.find("*/", i + 2);
      end = close == std::string_view::npos ? sql.size() : close + 2;
    } else if (c == '?') {
      while (end < sql.size() && is_digit(sql[end])) ++end;
      found.push_back(sql.substr(i, end - i));
    } else if (c == ':' || c == '@' || c == '$' || c == '#') {
      end = variable_end(sql, i);
      if (end > i + 1) found.push_back(sql.substr(i, end - i));
    } else if (is_id_char(c)) {
      while (end < sql.size() && is_id_char(sql[end])) ++end;
    }
    i = end;
  }
  return found;
}

// The number written after the sign of "?N" or "$N"; a number too large for any value list is beyond.
std::size_t number_after_sign(std::string_view text) {
  std::size_t number = 0;
  auto [ptr, ec] = std::from_chars(text.data() + 1, text.data() + text.size(), number);
  return ec == std::errc::result_out_of_range ? kBeyondAnyValue : number;
}

bool is_numbered(std::string_view text) {
  return text.size() > 1 && std::all_of(text.begin() + 1, text.end(), is_digit);
}

// Gives each placeholder the parameter index SQLite assigns it: a bare "?" takes one past the highest
// index so far, "?N" takes N, a name takes the index of its first occurrence or one past the highest.
std::vector<Placeholder> placeholders_of(sqlite3_stmt* statement, std::size_t& positional) {
  std::vector<Placeholder> placeholders;
  std::map<std::string_view, int> named;
  int highest = 0;
  for (std::string_view text : placeholder_texts(sqlite3_sql(statement))) {
    Placeholder placeholder;
    if (text == "?") {
      placeholder = {++highest, ++positional};
    } else if (text.front() == '?') {
      // SQLite itself refuses "?0" and numbers beyond its variable limit, so N fits an int.
      placeholder.number = number_after_sign(text);
      placeholder.index = static_cast<int>(placeholder.number);
      highest = std::max(highest, placeholder.index);
    } else {
      if (text.front() != '$' || !is_numbered(text)) {
        throw error::sql("unsupported SQL parameter format: " + std::string(text));
      }
      placeholder.number = number_after_sign(text);
      if (placeholder.number == 0) throw error::sql("SQL parameter numbers begin at 1: " + std::string(text));
      auto [it, first] = named.try_emplace(text, highest + 1);
      if (first) ++highest;
      placeholder.index = it->second;
    }
    placeholders.push_back(placeholder);
  }
  if (highest != sqlite3_bind_parameter_count(statement)) {
    throw error::sql("the placeholders of the statement could not be matched to its parameters");
  }
  return placeholders;
}

// Lists and objects are bound as compact JSON with the keys of every object in ascending order.
std::string sorted_json_text(const platform::Json& value) {
  return nlohmann::json::parse(value.dump()).dump();
}

void check(sqlite3_stmt* statement, int rc) {
  if (rc != SQLITE_OK) throw error::from_database(sqlite3_db_handle(statement));
}

}  // namespace

void bind_value(sqlite3_stmt* statement, int index, const platform::Json& value) {
  if (auto bytes = decode_bytes_value(value)) {
    check(statement, bytes->empty() ? sqlite3_bind_zeroblob(statement, index, 0)
                                    : sqlite3_bind_blob64(statement, index, bytes->data(), bytes->size(),
                                                          SQLITE_TRANSIENT));
    return;
  }
  std::string text;
  switch (value.type()) {
    case platform::Json::value_t::null:
      check(statement, sqlite3_bind_null(statement, index));
      return;
    case platform::Json::value_t::number_integer:
    case platform::Json::value_t::number_unsigned:
    case platform::Json::value_t::number_float:
      check(statement, sqlite3_bind_double(statement, index, value.get<double>()));
      return;
    case platform::Json::value_t::string:
      text = value.get<std::string>();
      break;
    case platform::Json::value_t::boolean:
      text = value.get<bool>() ? "true" : "false";
      break;
    default:
      text = sorted_json_text(value);
  }
  check(statement,
        sqlite3_bind_text64(statement, index, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8));
}

void Binder::bind(sqlite3_stmt* statement) {
  for (const Placeholder& placeholder : placeholders_of(statement, positional_)) {
    if (placeholder.number == 0 || placeholder.number > values_.size()) break;
    bind_value(statement, placeholder.index, values_[placeholder.number - 1]);
  }
}

}  // namespace plugins::sql
