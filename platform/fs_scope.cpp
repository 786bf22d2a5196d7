/*
 * Keeps the files and folders open to commands and decides whether a path falls under one of them.
 * Paths take their canonical form both when stored and when asked about, so they compare directly.
 * One shared mutex guards the entries and the listener: readers share it, changes hold it alone.
 */
#include "platform/fs_scope.hpp"

#include <algorithm>
#include <mutex>

namespace fs = std::filesystem;

namespace platform {

fs::path canonical_form(const fs::path& path) {
  if (!path.is_absolute()) return {};
  std::error_code error;
  // The weak form accepts a path whose tail does not exist yet, so a file about to be created can
  // be checked.
  fs::path result = fs::weakly_canonical(path, error);
  if (error) return {};
  return result.lexically_normal();
}

bool is_within(const fs::path& root, const fs::path& path) {
  auto root_begin = root.begin(), root_end = root.end();
  // A trailing separator shows up as an empty last component.
  if (root_begin != root_end && std::prev(root_end)->empty()) --root_end;
  // For root "/a/b", the path "/a/b/c" uses up the root and is inside, while "/a/bc" stops at "b".
  auto [root_it, path_it] = std::mismatch(root_begin, root_end, path.begin(), path.end());
  return root_it == root_end;
}

void FsScope::allow_directory(const fs::path& dir) { add({canonical_form(dir), true}); }

void FsScope::allow_file(const fs::path& file) { add({canonical_form(file), false}); }

void FsScope::add(ScopeEntry entry) {
  if (entry.path.empty()) return;
  std::function<void()> listener;
  {
    std::unique_lock lock(mutex_);
    // A duplicate is no change, so the listener is not called.
    if (std::find(entries_.begin(), entries_.end(), entry) != entries_.end()) return;
    entries_.push_back(std::move(entry));
    // Copied under the lock and called after it, so the listener can call entries() without a
    // deadlock.
    listener = listener_;
  }
  if (listener) listener();
}

// Adds remembered entries to those granted so far, without telling the change listener.
void FsScope::restore(std::vector<ScopeEntry> entries) {
  std::unique_lock lock(mutex_);
  for (ScopeEntry& entry : entries) {
    entry.path = canonical_form(entry.path);
    if (entry.path.empty() || std::find(entries_.begin(), entries_.end(), entry) != entries_.end()) continue;
    entries_.push_back(std::move(entry));
  }
}

bool FsScope::is_allowed(const fs::path& path) const {
  fs::path canonical = canonical_form(path);
  if (canonical.empty()) return false;
  std::shared_lock lock(mutex_);
  for (const ScopeEntry& entry : entries_) {
    if (entry.recursive ? is_within(entry.path, canonical) : entry.path == canonical) return true;
  }
  return false;
}

std::vector<ScopeEntry> FsScope::entries() const {
  std::shared_lock lock(mutex_);
  return entries_;
}

void FsScope::on_change(std::function<void()> listener) {
  std::unique_lock lock(mutex_);
  listener_ = std::move(listener);
}

}  // namespace platform
