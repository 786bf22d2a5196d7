/*
 * Holds folders by keeping a flocked descriptor open for each, stored in `held_` under the
 * folder's name. Closing the descriptor is what unlocks the folder, so the map owns its
 * descriptors until release or the destructor. claim and release work under one mutex.
 */
#include "src/project_lock.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace project_lock {

namespace {

std::string folder_key(const std::string& folder) {
  // "/a/b//" becomes "/a/b" and "/" stays as it is; links and ".." are not resolved.
  std::string key = folder;
  while (key.size() > 1 && key.back() == '/') key.pop_back();
  return key;
}

}  // namespace

ProjectFolderLocks::~ProjectFolderLocks() {
  for (const auto& [folder, fd] : held_) ::close(fd);
}

// Compares device and inode, which are equal for every spelling of one folder. Reads `held_`, so
// the caller must hold `mutex_`.
bool ProjectFolderLocks::holds_same_folder(int fd) {
  struct stat wanted {};
  if (::fstat(fd, &wanted) != 0) return false;
  for (const auto& [folder, held] : held_) {
    struct stat known {};
    if (::fstat(held, &known) == 0 && known.st_dev == wanted.st_dev && known.st_ino == wanted.st_ino)
      return true;
  }
  return false;
}

void ProjectFolderLocks::claim(const std::string& folder) {
  std::string key = folder_key(folder);
  std::lock_guard lock(mutex_);
  if (held_.count(key)) return;
  int fd = ::open(key.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) throw std::runtime_error("unable to open project folder: " + std::string(std::strerror(errno)));
  if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
    held_.emplace(key, fd);
    return;
  }
  // Saved now, because the fstat and close calls below may overwrite errno.
  int error = errno;
  // A lock on a new descriptor conflicts with this process's own lock on the same folder under another name.
  bool ours = error == EWOULDBLOCK && holds_same_folder(fd);
  ::close(fd);
  if (ours) return;
  if (error == EWOULDBLOCK) throw std::runtime_error(kHeldElsewhere);
  throw std::runtime_error("unable to lock project folder: " + std::string(std::strerror(error)));
}

void ProjectFolderLocks::release(const std::string& folder) {
  std::lock_guard lock(mutex_);
  // A claim that matched a held folder under another name added no entry, so releasing that name
  // leaves the lock in place.
  auto it = held_.find(folder_key(folder));
  if (it == held_.end()) return;
  ::close(it->second);
  held_.erase(it);
}

}  // namespace project_lock
