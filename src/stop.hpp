#pragma once
#include <cstdio>
#include <cstdlib>
#include <string>

namespace app_lib {

// Writes `message` to standard error and ends the process with status 101. Header-only, so the serving and
// export libraries can stop the process without linking start-up.
[[noreturn]] inline void stop(const std::string& message) {
  std::fprintf(stderr, "%s\n", message.c_str());
  std::fflush(stderr);
  std::_Exit(101);
}

}  // namespace app_lib
