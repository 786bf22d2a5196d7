#pragma once
#include <filesystem>
#include <functional>
#include <shared_mutex>
#include <vector>

namespace platform {

// Canonical form of `path`: symlinks of the existing part resolved, "." and ".." removed.
// Empty for a relative or unresolvable path.
std::filesystem::path canonical_form(const std::filesystem::path& path);

// Whether canonical `path` is `root` or lies below it, compared component by component
// ("/rootx" is not inside "/root").
bool is_within(const std::filesystem::path& root, const std::filesystem::path& path);

struct ScopeEntry {
  std::filesystem::path path;  // canonical
  bool recursive = false;      // a folder with everything below it
  bool operator==(const ScopeEntry&) const = default;
};

// The files and folders the user picked. Shared by every command that touches user files.
class FsScope {
 public:
  void allow_directory(const std::filesystem::path& dir);
  void allow_file(const std::filesystem::path& file);
  void restore(std::vector<ScopeEntry> entries);
  bool is_allowed(const std::filesystem::path& path) const;
  std::vector<ScopeEntry> entries() const;
  // Called after every change, outside the lock (the persisted scope writes its file there).
  void on_change(std::function<void()> listener);

 private:
  void add(ScopeEntry entry);
  mutable std::shared_mutex mutex_;
  std::vector<ScopeEntry> entries_;
  std::function<void()> listener_;
};

}  // namespace platform
