/*
 * Compares the user id the kernel reports for the peer with this process's effective one; a failed
 * query counts as a different user.
 */
#include "platform/unix_peer.hpp"

#include <sys/socket.h>
#include <unistd.h>

namespace platform {

bool peer_is_same_user(int fd) {
  ucred credentials{};
  socklen_t size = sizeof credentials;
  if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0 || size != sizeof credentials)
    return false;
  return credentials.uid == geteuid();
}

}  // namespace platform
