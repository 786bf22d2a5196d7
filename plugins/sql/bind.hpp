#pragma once
#include <sqlite3.h>

#include <cstddef>

#include "platform/json.hpp"

namespace plugins::sql {

// Binds the page's values to the placeholders of the statements of one query, in the order the
// placeholders occur: a bare "?" takes the next value not yet taken by an earlier bare "?" (the count
// runs on across the statements of the query), "?N" and "$N" take value N. Binding stops at the first
// placeholder numbered beyond the values given; it and every later one stay NULL.
class Binder {
 public:
  explicit Binder(const platform::Json& values) : values_(values) {}
  // Throws error::Error for a named placeholder (":a", "@a", "$a", "$0") or a value SQLite refuses.
  void bind(sqlite3_stmt* statement);

 private:
  const platform::Json& values_;
  std::size_t positional_ = 0;
};

// Binds one JSON value by the bridge's value rules.
void bind_value(sqlite3_stmt* statement, int index, const platform::Json& value);

}  // namespace plugins::sql
