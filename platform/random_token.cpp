/*
 * Draws the bytes in one call and throws on an error or a short count, so a partly random token is
 * never returned.
 */
#include "platform/random_token.hpp"

#include <sys/random.h>

#include <array>
#include <cstdio>
#include <stdexcept>

namespace platform {

std::string random_token() {
  std::array<unsigned char, 32> bytes{};
  if (getrandom(bytes.data(), bytes.size(), 0) != static_cast<ssize_t>(bytes.size()))
    throw std::runtime_error("no random bytes for the command bridge");
  std::string token;
  for (unsigned char byte : bytes) {
    // Two digits and the NUL; the padding turns 10 into "0a".
    char hex[3];
    std::snprintf(hex, sizeof hex, "%02x", byte);
    token += hex;
  }
  return token;
}

}  // namespace platform
