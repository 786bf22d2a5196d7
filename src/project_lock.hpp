#pragma once
#include <sys/types.h>

#include <map>
#include <mutex>
#include <string>

namespace project_lock {

inline constexpr const char* kHeldElsewhere = "This project is open in another window.";

// The project folders this process edits. A folder is held through an exclusive flock on the folder itself:
// another editor process is refused, and the kernel lets go when this process ends, however it ends. The
// lock is on the folder, not on project.db: closing any descriptor of the database would drop SQLite's own
// POSIX locks on it.
class ProjectFolderLocks {
 public:
  static constexpr const char* state_type_name = "project_lock::ProjectFolderLocks";
  ProjectFolderLocks() = default;
  ~ProjectFolderLocks();
  ProjectFolderLocks(const ProjectFolderLocks&) = delete;
  ProjectFolderLocks& operator=(const ProjectFolderLocks&) = delete;

  // Holds `folder` for this process; holding it again (under any spelling) is a no-op. Throws kHeldElsewhere
  // when another process holds it, or the system's reason when the folder cannot be opened.
  void claim(const std::string& folder);
  // Lets go of `folder` when this process holds it under that spelling.
  void release(const std::string& folder);

 private:
  bool holds_same_folder(int fd);

  std::mutex mutex_;
  std::map<std::string, int> held_;  // folder as claimed -> descriptor holding the lock
};

}  // namespace project_lock
