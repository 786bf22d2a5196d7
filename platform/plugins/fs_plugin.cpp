/*
 * Runs the page's file commands. Every path goes through `checked_path`, which turns it into
 * canonical form and tests it against the application's scope before the file system operation
 * starts. Failures leave as `CommandError` with the path or the system's reason in the text. Quick
 * commands resolve directly in `handle`, while `remove` and `write_file` are handed to the
 * blocking pool, which answers later. Writing takes one of two routes: an append in place, or an
 * atomic write of the whole content.
 */
#include <fcntl.h>
#include <glib.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "platform/app.hpp"
#include "platform/plugins/atomic_file.hpp"
#include "platform/plugins/blocking.hpp"
#include "platform/plugins/plugins.hpp"
#include "platform/utf8.hpp"

// File access for the page, limited to the files and folders the user picked.
namespace platform::plugins {

namespace fs = std::filesystem;

namespace {

// `path` in canonical form when the scope admits it; otherwise the call is refused.
fs::path checked_path(App& app, const std::string& path) {
  // An empty canonical form counts as refused. Callers must work on the returned path, not on the
  // page's text, so that the path tested is the path used.
  fs::path canonical = canonical_form(path);
  if (canonical.empty() || !app.fs_scope().is_allowed(canonical))
    throw CommandError("forbidden path: " + path);
  return canonical;
}

fs::path path_arg(App& app, const Invoke& invoke) {
  return checked_path(app, required_arg<std::string>(invoke, "path"));
}

Json exists(App& app, const Invoke& invoke) {
  std::error_code error;
  // The `error_code` overload turns a failed lookup into false instead of an exception. A path
  // outside the scope still throws, from `path_arg`.
  return fs::exists(path_arg(app, invoke), error);
}

Json read_dir(App& app, const Invoke& invoke) {
  fs::path dir = path_arg(app, invoke);
  Json entries = Json::array();
  std::error_code error;
  // When the folder cannot be opened, the iterator equals the end iterator: the loop body is
  // skipped and the check after the loop reports the error.
  for (const fs::directory_entry& entry : fs::directory_iterator(dir, error)) {
    // The page could neither show nor name such an entry again: the user has to rename it.
    std::string name = entry.path().filename().string();
    if (!is_utf8(name))
      throw CommandError("failed to read directory at path: " + dir.string() + " with error: the name \"" +
                         escaped_utf8(name) + "\" is not valid UTF-8");
    // A failed type query yields false for that flag and does not stop the listing. The first two
    // flags follow symlinks, so a link to a folder has both `isDirectory` and `isSymlink` true.
    std::error_code ignored;
    entries.push_back(Json{{"name", name},
                           {"isDirectory", entry.is_directory(ignored)},
                           {"isFile", entry.is_regular_file(ignored)},
                           {"isSymlink", entry.is_symlink(ignored)}});
  }
  if (error)
    throw CommandError("failed to read directory at path: " + dir.string() +
                       " with error: " + error.message());
  return entries;
}

Json make_dir(App& app, const Invoke& invoke) {
  fs::path dir = path_arg(app, invoke);
  auto options = optional_arg<Json>(invoke, "options").value_or(Json::object());
  bool recursive = options.is_object() && options.value("recursive", false);
  std::error_code error;
  // Both calls return false without an error when the folder already exists. That is success for a
  // recursive call, but the plain form reports it as "File exists".
  bool made = recursive ? fs::create_directories(dir, error) : fs::create_directory(dir, error);
  if (error || (!made && !recursive))
    throw CommandError("failed to create directory at path: " + dir.string() +
                       " with error: " + (error ? error.message() : "File exists"));
  return nullptr;
}

// Removes a file, or a folder with everything in it when `options.recursive` is true.
Json remove_path(App& app, const Invoke& invoke) {
  fs::path target = path_arg(app, invoke);
  auto options = optional_arg<Json>(invoke, "options").value_or(Json::object());
  bool recursive = options.is_object() && options.value("recursive", false);
  std::error_code error;
  // `remove_all` treats a missing target as nothing to do, so the recursive form succeeds on it.
  // `remove` returns false without an error in that case, and the branch below turns this into "no
  // such file".
  if (recursive)
    fs::remove_all(target, error);
  else if (!fs::remove(target, error) && !error)
    error = std::make_error_code(std::errc::no_such_file_or_directory);
  if (error)
    throw CommandError("failed to remove path: " + target.string() + " with error: " + error.message());
  return nullptr;
}

std::string header(const Invoke& invoke, const std::string& name) {
  auto it = invoke.headers().find(name);
  if (it == invoke.headers().end()) throw CommandError("missing file path");
  return it->second;
}

void append_file(const fs::path& path, const Bytes& bytes, bool create) {
  // O_APPEND puts each write at the current end of the file, and O_NOFOLLOW makes the open fail if
  // the last component is a symlink.
  int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC | O_NOFOLLOW | (create ? O_CREAT : 0), 0644);
  if (fd < 0)
    throw CommandError("failed to open file at path: " + path.string() +
                       " with error: " + std::strerror(errno));
  size_t done = 0;
  // A write may accept only part of the data: if 4096 of 10000 bytes go through, the next round
  // starts at offset 4096 with 5904 left. A call interrupted by a signal is repeated unchanged.
  while (done < bytes.size()) {
    ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      // The text is taken before `close`, which may overwrite `errno`.
      std::string reason = std::strerror(errno);
      ::close(fd);
      throw CommandError("failed to write file at path: " + path.string() + " with error: " + reason);
    }
    done += static_cast<size_t>(n);
  }
  ::close(fd);
}

// Raw bytes in the body; the path (percent-encoded) and the options (JSON) in the headers.
void write_file(App& app, const Invoke& invoke) {
  // Turns "%20" into a space, for example, and returns null on a malformed escape. The scope check
  // has to come after this step, since it must see the decoded path.
  char* decoded = g_uri_unescape_string(header(invoke, "path").c_str(), nullptr);
  if (!decoded) throw CommandError("invalid file path");
  std::string requested = decoded;
  g_free(decoded);
  fs::path path = checked_path(app, requested);
  auto options_header = invoke.headers().find("options");
  // With exceptions turned off, malformed JSON gives a discarded value, which is not an object and
  // is refused below. A missing header means default options: create the file and replace its
  // content.
  Json options = options_header == invoke.headers().end()
                     ? Json::object()
                     : Json::parse(options_header->second, nullptr, false);
  if (!options.is_object()) throw CommandError("invalid write options");
  bool create = options.value("create", true);
  if (!create && !fs::exists(path))
    throw CommandError("failed to open file at path: " + path.string() +
                       " with error: No such file or directory");
  if (options.value("append", false)) return append_file(path, invoke.body(), create);
  try {
    const Bytes& body = invoke.body();
    write_file_atomically(path, std::string_view(reinterpret_cast<const char*>(body.data()), body.size()));
  } catch (const std::exception& error) {
    throw CommandError(std::string("failed to write file: ") + error.what());
  }
}

class FsPlugin : public Plugin {
 public:
  std::string_view name() const override { return "fs"; }

  bool handle(App& app, std::string_view command, const Invoke& invoke) override {
    if (command == "exists") {
      invoke.resolve(exists(app, invoke));
    } else if (command == "read_dir") {
      invoke.resolve(read_dir(app, invoke));
    } else if (command == "mkdir") {
      invoke.resolve(make_dir(app, invoke));
    } else if (command == "remove") {
      // `invoke` is captured by value because the job may run after `handle` has returned; `app`
      // is captured by reference and must outlive the job.
      answer_from_blocking_pool(app, invoke, [&app, invoke] { return remove_path(app, invoke); });
    } else if (command == "write_file") {
      // Files may be large: written on the blocking pool, never on the main thread.
      answer_from_blocking_pool(app, invoke, [&app, invoke] {
        write_file(app, invoke);
        return Json(nullptr);
      });
    } else {
      return false;
    }
    return true;
  }
};

}  // namespace

std::unique_ptr<Plugin> make_fs_plugin() { return std::make_unique<FsPlugin>(); }

}  // namespace platform::plugins
