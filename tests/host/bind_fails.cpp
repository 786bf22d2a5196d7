// Preloaded (LD_PRELOAD) by tests of start-up without a free loopback port: every bind fails as if the
// address were taken.
#include <sys/socket.h>

#include <cerrno>

extern "C" int bind(int, const sockaddr*, socklen_t) noexcept {
  errno = EADDRINUSE;
  return -1;
}
