#pragma once
#include <filesystem>

namespace platform {

// The program file this process was started from, resolved at the first call (start-up calls it early):
// once an update renames a new file over it, /proc/self/exe names only the old, deleted one. Empty when the
// system does not tell.
const std::filesystem::path& program_path();

}  // namespace platform
