#include <cstdio>
#include <fstream>
#include <mutex>
#include <sstream>

#include "platform/app.hpp"
#include "platform/plugins/atomic_file.hpp"
#include "platform/plugins/event_listeners.hpp"
#include "platform/plugins/plugins.hpp"
#include "platform/utf8.hpp"

// Remembers the file-system grants across runs in the configuration folder.
namespace platform::plugins {

namespace fs = std::filesystem;

namespace {

constexpr const char* scope_file_name = "persisted-scope.json";
constexpr const char* unreadable_message =
    "Remembered folders could not be read; pick the project folder again";

// A path JSON text cannot carry is kept as its bytes, so no grant is ever left out.
Json path_to_json(const fs::path& path) {
  const std::string& text = path.native();
  if (is_utf8(text)) return Json{{"path", text}};
  return Json{{"pathBytes", std::vector<std::uint8_t>(text.begin(), text.end())}};
}

fs::path path_from_json(const Json& entry) {
  if (entry.contains("pathBytes")) {
    auto bytes = entry.at("pathBytes").get<std::vector<std::uint8_t>>();
    return fs::path(std::string(bytes.begin(), bytes.end()));
  }
  return fs::path(entry.at("path").get<std::string>());
}

Json to_json(const std::vector<ScopeEntry>& entries) {
  Json list = Json::array();
  for (const ScopeEntry& entry : entries) {
    Json stored = path_to_json(entry.path);
    stored["recursive"] = entry.recursive;
    list.push_back(std::move(stored));
  }
  return Json{{"version", 1}, {"entries", list}};
}

std::vector<ScopeEntry> from_json(const Json& stored) {
  std::vector<ScopeEntry> entries;
  for (const Json& entry : stored.at("entries"))
    entries.push_back({path_from_json(entry), entry.at("recursive").get<bool>()});
  return entries;
}

class PersistedScopePlugin : public Plugin {
 public:
  std::string_view name() const override { return "persisted-scope"; }

  void setup(App& app) override {
    file_ = app.config_dir() / scope_file_name;
    app.fs_scope().restore(load(app));
    app.fs_scope().on_change([this, &app] { save(app.fs_scope()); });
  }

  bool handle(App&, std::string_view, const Invoke&) override { return false; }

 private:
  // A file that cannot be read is set aside (kept, not overwritten) and the run starts without its grants;
  // the page hears of it when it first listens for `unreadable_scope_event`.
  std::vector<ScopeEntry> load(App& app) {
    std::error_code missing;
    if (!fs::exists(file_, missing) && !missing) return {};
    try {
      std::ifstream in(file_);
      if (!in) throw std::runtime_error("cannot open it");
      std::stringstream text;
      text << in.rdbuf();
      return from_json(Json::parse(text.str()));
    } catch (const std::exception& error) {
      fs::path aside = file_;
      aside += ".unreadable";
      std::error_code ignored;
      fs::rename(file_, aside, ignored);
      std::fprintf(stderr, "[persisted_scope] %s is unreadable (%s); set aside as %s\n", file_.c_str(),
                   error.what(), aside.c_str());
      event_listeners(app)->hold(unreadable_scope_event, Json{{"message", unreadable_message},
                                                              {"file", escaped_utf8(aside.native())}});
      return {};
    }
  }

  // The entries are read under the lock, so the last write always holds the latest grants.
  void save(const FsScope& scope) {
    std::lock_guard lock(mutex_);
    try {
      fs::create_directories(file_.parent_path());
      write_file_atomically(file_, to_json(scope.entries()).dump(2));
    } catch (const std::exception& error) {
      std::fprintf(stderr, "[persisted_scope] cannot remember the granted paths: %s\n", error.what());
    }
  }

  fs::path file_;
  std::mutex mutex_;
};

}  // namespace

std::unique_ptr<Plugin> make_persisted_scope_plugin() { return std::make_unique<PersistedScopePlugin>(); }

}  // namespace platform::plugins
