/*
 * Offers updates to the page in two steps that meet in `updates_`. A check that finds a higher
 * version stores what the manifest said under a new rid, and a later install looks it up by that
 * rid. The install passes each downloaded chunk to the signature verifier and to a temporary file
 * beside the target. Only the final rename touches the target, so an exception before it leaves
 * the old program in place and the temporary file is deleted. Both commands run on the blocking
 * pool, hence the mutex around the map and its counter.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <map>
#include <mutex>

#include "platform/app.hpp"
#include "platform/plugins/blocking.hpp"
#include "platform/plugins/event_listeners.hpp"
#include "platform/plugins/https_client.hpp"
#include "platform/plugins/minisign.hpp"
#include "platform/plugins/plugins.hpp"
#include "platform/program.hpp"

// Updates: `check` reads the manifest from the configured HTTPS endpoint; `download_and_install` fetches the
// update, verifies its minisign signature against the configured key and only then replaces the program.
namespace platform::plugins {

namespace fs = std::filesystem;

namespace {

constexpr const char* default_target = "linux-x86_64";
// 1,048,576, handed to `fetch` as the limit for one manifest.
constexpr std::size_t manifest_limit = 1 << 20;

// `date`, `body` and `raw` stay JSON because they are only passed on to the page, null included;
// `read_manifest` has checked that the other fields are strings.
struct Update {
  std::string version;
  Json date;
  Json body;
  std::string url;
  std::string signature;
  Json raw;
};

// The numeric core of a version ("1.4.0-beta.1" gives 1, 4, 0); throws when there is none.
std::vector<long> version_core(const std::string& version) {
  std::string_view text = version;
  if (text.starts_with("v")) text.remove_prefix(1);
  text = text.substr(0, text.find_first_of("-+"));
  std::vector<long> parts;
  size_t start = 0;
  // `<=` lets a trailing dot yield one more, empty part, which is refused: "1.4." gives "1", "4"
  // and "". After the last part `start` is size + 1, which ends the loop.
  while (start <= text.size()) {
    size_t end = std::min(text.find('.', start), text.size());
    std::string part(text.substr(start, end - start));
    // At most nine digits, so the value fits even a 32-bit long and `std::stol` cannot overflow.
    if (part.empty() || part.find_first_not_of("0123456789") != std::string::npos || part.size() > 9)
      throw CommandError("invalid version in the update manifest: " + version);
    parts.push_back(std::stol(part));
    start = end + 1;
  }
  return parts;
}

// Compares number by number after padding the shorter version with zeros: 1.10 is newer than
// 1.9.3, while 1.4 and 1.4.0 are equal.
bool is_newer(const std::string& candidate, const std::string& current) {
  std::vector<long> a = version_core(candidate), b = version_core(current);
  a.resize(std::max(a.size(), b.size()));
  b.resize(a.size());
  return a > b;
}

// Accepts two shapes: with "platforms", the url and signature come from the target's entry;
// without it, they come from the top level and `target` is not consulted. Version, date and notes
// are read from the top level in both.
Update read_manifest(const Json& manifest, const std::string& target) {
  if (!manifest.is_object() || !manifest.contains("version") || !manifest["version"].is_string())
    throw CommandError("the update manifest has no version");
  Json entry = manifest;
  if (manifest.contains("platforms")) {
    const Json& platforms = manifest["platforms"];
    if (!platforms.is_object() || !platforms.contains(target))
      throw CommandError("the update manifest has no entry for the target " + target);
    entry = platforms[target];
  }
  // A missing key reads as null and so fails the string test like a wrong type. The object test
  // comes first because `value` throws on anything else.
  if (!entry.is_object() || !entry.value("url", Json()).is_string() ||
      !entry.value("signature", Json()).is_string())
    throw CommandError("the update manifest entry lacks its url or signature");
  return Update{manifest["version"],
                manifest.value("pub_date", Json(nullptr)),
                manifest.value("notes", Json(nullptr)),
                entry["url"],
                entry["signature"],
                manifest};
}

// Progress messages go to the page as events of the channel the page named.
std::string channel_event(const Json& channel) {
  std::string id = channel.is_number_integer() && channel.get<std::int64_t>() >= 0
                       ? std::to_string(channel.get<std::int64_t>())
                   : channel.is_string() ? channel.get<std::string>()
                                         : "";
  std::string event = "velmora://channel/" + id;
  if (id.empty() || !is_valid_event_name(event)) throw CommandError("invalid progress channel");
  return event;
}

// A file in the install target's folder that receives the download and, once verified, replaces the target.
class StagedFile {
 public:
  // The file shares the target's folder because a rename cannot cross file systems. `mkstemp`
  // writes the chosen name into `path_` itself.
  explicit StagedFile(const fs::path& target) : path_((target.parent_path() / ".update.XXXXXX").string()) {
    fd_ = ::mkstemp(path_.data());
    if (fd_ < 0)
      throw CommandError("cannot prepare the update next to " + target.string() + ": " +
                         std::strerror(errno));
  }
  ~StagedFile() {
    if (fd_ >= 0) ::close(fd_);
    if (!installed_) ::unlink(path_.c_str());
  }
  void write(const std::uint8_t* data, std::size_t size) {
    // `write` may take fewer bytes than asked, so the rest is offered again until none is left.
    while (size > 0) {
      ssize_t n = ::write(fd_, data, size);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) throw CommandError(std::string("cannot store the update: ") + std::strerror(errno));
      data += n;
      size -= static_cast<std::size_t>(n);
    }
  }
  // The order matters: `mkstemp` gives the file no execute permission, so the mode is set first,
  // and the data is synced before the rename so that a crash cannot leave the target's name on
  // unwritten content.
  void install(const fs::path& target) {
    if (::fchmod(fd_, 0755) != 0 || ::fsync(fd_) != 0 || ::close(fd_) != 0) {
      fd_ = -1;
      throw CommandError(std::string("cannot store the update: ") + std::strerror(errno));
    }
    // Keeps the destructor from closing a descriptor number that may by then belong to another
    // file.
    fd_ = -1;
    // Replaces the target in one step; a process still running from the old file keeps that file.
    if (::rename(path_.c_str(), target.c_str()) != 0)
      throw CommandError("cannot install the update over " + target.string() + ": " + std::strerror(errno));
    installed_ = true;
  }

 private:
  std::string path_;
  int fd_ = -1;
  bool installed_ = false;
};

class UpdaterPlugin : public Plugin {
 public:
  explicit UpdaterPlugin(UpdaterOptions options) : options_(std::move(options)) {}
  std::string_view name() const override { return "updater"; }

  // Arguments are read before the work is queued, so bad ones throw from here. The queued lambdas
  // copy them but hold `this` and `app` unowned, so both must outlive the work.
  bool handle(App& app, std::string_view command, const Invoke& invoke) override {
    if (command == "check") {
      std::string target = optional_arg<std::string>(invoke, "target").value_or(default_target);
      answer_from_blocking_pool(app, invoke, [this, &app, target] { return check(app, target); });
    } else if (command == "download_and_install") {
      auto rid = required_arg<std::uint64_t>(invoke, "rid");
      std::string event = channel_event(required_arg<Json>(invoke, "onEvent"));
      answer_from_blocking_pool(app, invoke,
                                [this, &app, rid, event] { return download_and_install(app, rid, event); });
    } else {
      return false;
    }
    return true;
  }

 private:
  MinisignKey key(const App& app) const {
    try {
      return parse_minisign_key(app.context().updater.pubkey);
    } catch (const std::exception& error) {
      throw CommandError(std::string("the updater's public key is not usable: ") + error.what());
    }
  }

  // Endpoints are tried in order, and only a failed fetch or parse moves on to the next. The first
  // one that yields JSON decides: an incomplete manifest throws, and a version that is not newer
  // answers null.
  Json check(App& app, const std::string& target) {
    key(app);  // a build without a usable key must not offer updates it could never verify
    const auto& endpoints = app.context().updater.endpoints;
    if (endpoints.empty()) throw CommandError("no update endpoint is configured");
    std::string failure;
    for (const std::string& endpoint : endpoints) {
      Json manifest;
      try {
        manifest = Json::parse(HttpsClient{options_.ca_file}.fetch(endpoint, manifest_limit));
      } catch (const std::exception& error) {
        failure = error.what();
        continue;
      }
      Update update = read_manifest(manifest, target);
      const std::string& current = app.context().version;
      if (!is_newer(update.version, current)) return nullptr;
      // Taken only after the network work, so a slow endpoint does not hold up other commands.
      std::lock_guard lock(mutex_);
      std::uint64_t rid = next_rid_++;
      // Built before `update` is moved into the map, which would leave its fields empty.
      Json info{{"rid", rid},          {"currentVersion", current}, {"version", update.version},
                {"date", update.date}, {"body", update.body},       {"rawJson", update.raw}};
      updates_.emplace(rid, std::move(update));
      return info;
    }
    throw CommandError("Could not fetch a valid release JSON from the remote: " + failure);
  }

  // Returns a copy, so the long download runs without the lock. The entry stays in the map, so a
  // failed install can be tried again with the same rid.
  Update pending(std::uint64_t rid) {
    std::lock_guard lock(mutex_);
    auto it = updates_.find(rid);
    if (it == updates_.end()) throw CommandError("unknown update resource id " + std::to_string(rid));
    return it->second;
  }

  Json download_and_install(App& app, std::uint64_t rid, const std::string& event) {
    Update update = pending(rid);
    // The key and the temporary file are prepared before the download, so a bad key or an
    // unwritable folder fails before any data is fetched.
    MinisignVerifier verifier(key(app), update.signature);
    StagedFile staged(options_.install_target);
    HttpsClient{options_.ca_file}.download(
        update.url,
        [&](std::optional<std::uint64_t> length) {
          app.shell().emit(event,
                           Json{{"event", "Started"},
                                {"data", {{"contentLength", length ? Json(*length) : Json(nullptr)}}}});
        },
        [&](const std::uint8_t* data, std::size_t size) {
          verifier.update(data, size);
          staged.write(data, size);
          // `chunkLength` is the size of this chunk alone; the page has to add them up.
          app.shell().emit(event, Json{{"event", "Progress"}, {"data", {{"chunkLength", size}}}});
        });
    // Means that the download ended, not that the update is installed: verification and the rename
    // can still fail the command.
    app.shell().emit(event, Json{{"event", "Finished"}});
    verifier.verify();
    staged.install(options_.install_target);
    return nullptr;
  }

  UpdaterOptions options_;
  std::mutex mutex_;
  std::map<std::uint64_t, Update> updates_;
  std::uint64_t next_rid_ = 1;
};

}  // namespace

std::unique_ptr<Plugin> make_updater_plugin(UpdaterOptions options) {
  return std::make_unique<UpdaterPlugin>(std::move(options));
}

std::unique_ptr<Plugin> make_updater_plugin() {
  return make_updater_plugin(UpdaterOptions{program_path(), {}});
}

}  // namespace platform::plugins
