#pragma once
#include <functional>

namespace platform {
// Runs `task` on the thread that runs GLib's default main context (the event loop), from any thread.
void post_to_main_loop(std::function<void()> task);
}  // namespace platform
