/*
 * Turns the page's connection string into an open pool and decodes byte values passed as JSON.
 * `connect` checks the scheme, sends an absolute path through the scope check and a relative one
 * through the configuration folder, creates the file if needed and then builds the pool. Both
 * routes hand on the canonical path, so the path that was checked is also the one opened.
 */
#include "plugins/sql/wrapper.hpp"

#include <glib.h>
#include <sqlite3.h>

#include <system_error>

#include "platform/errors.hpp"
#include "plugins/sql/error.hpp"

namespace fs = std::filesystem;

namespace plugins::sql {

namespace {

constexpr std::string_view kScheme = "sqlite";

// 0 and 255 pass; 256, -1 and 1.0 do not, the last because it is stored as a floating-point
// number.
bool is_byte(const platform::Json& item) {
  if (item.is_number_unsigned()) return item.get<std::uint64_t>() < 256;
  if (item.is_number_integer()) return item.get<std::int64_t>() >= 0 && item.get<std::int64_t>() < 256;
  return false;
}

fs::path config_folder(platform::App& app) {
  fs::path folder = app.config_dir();
  if (folder.empty()) throw platform::CommandError("No App config path was found!");
  std::error_code failure;
  fs::create_directories(folder, failure);
  if (failure) throw platform::CommandError("Couldn't create app config dir");
  return fs::absolute(folder);
}

// Creates an empty database file where none exists yet.
void create_if_missing(const fs::path& file) {
  std::error_code failure;
  if (fs::exists(file, failure)) return;
  sqlite3* db = nullptr;
  int rc = sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  // The error is read from the handle before the close frees it. SQLite hands out a handle even
  // when opening fails, except when it cannot allocate one.
  error::Error created = db ? error::from_database(db) : error::sql("out of memory");
  sqlite3_close_v2(db);
  if (rc != SQLITE_OK) throw created;
}

}  // namespace

std::optional<std::vector<std::uint8_t>> decode_bytes_value(const platform::Json& value) {
  if (!value.is_object()) return std::nullopt;
  auto type = value.find("__velmora_sql_type");
  if (type == value.end() || *type != "bytes") return std::nullopt;
  auto data = value.find("data");
  if (data == value.end() || !data->is_array()) return std::nullopt;
  std::vector<std::uint8_t> bytes;
  bytes.reserve(data->size());
  for (const platform::Json& item : *data) {
    // One bad element rejects the whole marker, so no partial bytes are returned.
    if (!is_byte(item)) return std::nullopt;
    bytes.push_back(static_cast<std::uint8_t>(item.get<std::uint64_t>()));
  }
  return bytes;
}

fs::path validate_path_scope(const std::string& path, platform::App& app) {
  fs::path canonical = platform::canonical_form(path);
  if (canonical.empty() || !app.fs_scope().is_allowed(canonical)) {
    throw error::invalid_db_url("Path '" + path + "' is outside the allowed file system scope");
  }
  return canonical;
}

fs::path path_mapper(const fs::path& folder, const std::string& path) {
  fs::path joined = folder / path;
  if (!g_utf8_validate_len(joined.c_str(), joined.native().size(), nullptr)) {
    throw platform::CommandError("Problem creating fully qualified path to Database file!");
  }
  // Compared after resolving, since a joined path can start with the folder's text and still leave
  // it: `../x.db` under `/c/app` becomes `/c/x.db` and is refused.
  fs::path canonical = platform::canonical_form(joined);
  if (canonical.empty() || !platform::is_within(platform::canonical_form(folder), canonical)) {
    throw error::invalid_db_url("Path '" + path + "' is outside the app config folder");
  }
  return canonical;
}

std::shared_ptr<DbPool> connect(const std::string& url, platform::App& app) {
  auto colon = url.find(':');
  // A NUL would cut the path short where SQLite reads it, past the checks made on the whole text.
  if (colon == std::string::npos || url.substr(0, colon) != kScheme || url.find('\0') != std::string::npos) {
    throw error::invalid_db_url(url);
  }
  // Only the first colon splits: `sqlite:a:b.db` gives the path `a:b.db`.
  std::string path = url.substr(colon + 1);
  fs::path file =
      path.starts_with("/") ? validate_path_scope(path, app) : path_mapper(config_folder(app), path);
  create_if_missing(file);
  return std::make_shared<DbPool>(file.string(), app.fs_scope());
}

}  // namespace plugins::sql
