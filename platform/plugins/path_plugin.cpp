/*
 * Answers the page's path questions by working on the text of the path alone. `handle` picks the
 * operation by command name and resolves with a string or, for `is_absolute`, a boolean. Missing
 * files and symlinks therefore play no part in the results.
 */
#include <filesystem>

#include "platform/app.hpp"
#include "platform/plugins/plugins.hpp"

// Path arithmetic for the page. Nothing here touches the file system.
namespace platform::plugins {

namespace fs = std::filesystem;

namespace {

fs::path path_arg(const Invoke& invoke) { return fs::path(required_arg<std::string>(invoke, "path")); }

Json join(const Invoke& invoke) {
  fs::path joined;
  // Empty parts are skipped because appending one would add a trailing separator. An absolute part
  // replaces everything before it: "a" and "/b" give "/b".
  for (const std::string& part : required_arg<std::vector<std::string>>(invoke, "paths"))
    if (!part.empty()) joined /= part;
  // Normalising folds dot segments, so "a", "../b" becomes "b". No usable parts give ".".
  return joined.empty() ? "." : joined.lexically_normal().string();
}

Json extension(const Invoke& invoke) {
  std::string ext = path_arg(invoke).extension().string();
  if (ext.empty()) throw CommandError("path does not have an extension");
  // Drops the leading dot: "x.tar.gz" gives "gz". A name such as ".profile" has no extension and
  // throws above.
  return ext.substr(1);
}

// The last component; a trailing separator does not count ("/a/b/" gives "b").
Json basename(const Invoke& invoke) {
  fs::path path = path_arg(invoke);
  if (!path.has_filename()) path = path.parent_path();
  return path.filename().string();
}

class PathPlugin : public Plugin {
 public:
  std::string_view name() const override { return "path"; }

  bool handle(App&, std::string_view command, const Invoke& invoke) override {
    if (command == "join") {
      invoke.resolve(join(invoke));
    } else if (command == "normalize") {
      invoke.resolve(path_arg(invoke).lexically_normal().string());
    } else if (command == "basename") {
      invoke.resolve(basename(invoke));
    } else if (command == "dirname") {
      invoke.resolve(path_arg(invoke).parent_path().string());
    } else if (command == "extname") {
      invoke.resolve(extension(invoke));
    } else if (command == "is_absolute") {
      invoke.resolve(path_arg(invoke).is_absolute());
    } else {
      return false;
    }
    return true;
  }
};

}  // namespace

std::unique_ptr<Plugin> make_path_plugin() { return std::make_unique<PathPlugin>(); }

}  // namespace platform::plugins
