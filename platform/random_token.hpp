#pragma once
#include <string>

namespace platform {

// 32 random bytes from the kernel as 64 hex digits: a secret for one run of the application.
std::string random_token();

}  // namespace platform
