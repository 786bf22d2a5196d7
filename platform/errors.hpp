#pragma once
#include <stdexcept>
#include <string>

namespace platform {

// A command failure: its text reaches the page unchanged as the rejection value.
class CommandError : public std::runtime_error {
 public:
  explicit CommandError(const std::string& text) : std::runtime_error(text) {}
};

}  // namespace platform
