#pragma once
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/app.hpp"
#include "platform/json.hpp"
#include "plugins/sql/pool.hpp"

namespace plugins::sql {

// The bytes of a bytes marker {"__velmora_sql_type": "bytes", "data": [b0, b1, ...]}, every element a
// JSON integer 0..255 written without fraction or exponent; nothing for any other value.
std::optional<std::vector<std::uint8_t>> decode_bytes_value(const platform::Json& value);

// Opens the pool for a connection string "sqlite:<path>": a relative path lies in the application's
// configuration folder (created when missing) and may not leave it; an absolute path must lie inside
// the file-system scope. A missing database file is created first.
std::shared_ptr<DbPool> connect(const std::string& url, platform::App& app);

// The canonical form of absolute `path`, or error::Error InvalidDbUrl when the scope does not allow it.
std::filesystem::path validate_path_scope(const std::string& path, platform::App& app);

// The database file for relative `path` inside `folder`; refused when it leads out of `folder`.
std::filesystem::path path_mapper(const std::filesystem::path& folder, const std::string& path);

}  // namespace plugins::sql
