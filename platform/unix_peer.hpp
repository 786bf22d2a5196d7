#pragma once

namespace platform {

// True when the process at the other end of the Unix socket `fd` runs as this process's user.
bool peer_is_same_user(int fd);

}  // namespace platform
