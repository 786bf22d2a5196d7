#include <cstdio>
#include <fstream>
#include <mutex>
#include <sstream>

#include "platform/app.hpp"
#include "platform/plugins/atomic_file.hpp"
#include "platform/plugins/plugins.hpp"

// Remembers the file-system grants across runs in the configuration folder.
namespace platform::plugins {

namespace fs = std::filesystem;

namespace {

constexpr const char* scope_file_name = "persisted-scope.json";

Json to_json(const std::vector<ScopeEntry>& entries) {
  Json list = Json::array();
  for (const ScopeEntry& entry : entries)
    list.push_back(Json{{"path", entry.path.string()}, {"recursive", entry.recursive}});
  return Json{{"version", 1}, {"entries", list}};
}

std::vector<ScopeEntry> from_json(const Json& stored) {
  std::vector<ScopeEntry> entries;
  for (const Json& entry : stored.at("entries"))
    entries.push_back({fs::path(entry.at("path").get<std::string>()), entry.at("recursive").get<bool>()});
  return entries;
}

class PersistedScopePlugin : public Plugin {
 public:
  std::string_view name() const override { return "persisted-scope"; }

  void setup(App& app) override {
    file_ = app.config_dir() / scope_file_name;
    app.fs_scope().restore(load());
    app.fs_scope().on_change([this, &app] { save(app.fs_scope()); });
  }

  bool handle(App&, std::string_view, const Invoke&) override { return false; }

 private:
  // A file that cannot be read is set aside (kept, not overwritten) and the run starts without its grants.
  std::vector<ScopeEntry> load() {
    std::ifstream in(file_);
    if (!in) return {};
    std::stringstream text;
    text << in.rdbuf();
    try {
      return from_json(Json::parse(text.str()));
    } catch (const std::exception& error) {
      fs::path aside = file_;
      aside += ".unreadable";
      std::error_code ignored;
      fs::rename(file_, aside, ignored);
      std::fprintf(stderr, "[persisted_scope] %s is unreadable (%s); set aside as %s\n", file_.c_str(),
                   error.what(), aside.c_str());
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
