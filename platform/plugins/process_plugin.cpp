#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/app.hpp"
#include "platform/plugins/plugins.hpp"

// Process control: `restart` ends the application the orderly way and starts it again with the same
// arguments. `exit` is deliberately absent.
namespace platform::plugins {

namespace {

std::vector<std::string> own_arguments() {
  std::ifstream in("/proc/self/cmdline", std::ios::binary);
  std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<std::string> args;
  for (size_t start = 0; start < all.size();) {
    size_t end = all.find('\0', start);
    if (end == std::string::npos) end = all.size();
    args.push_back(all.substr(start, end - start));
    start = end + 1;
  }
  if (args.empty()) throw CommandError("cannot read the program's arguments");
  return args;
}

// Descriptors beyond the standard three (listening sockets, databases) must not reach the new program.
void close_on_exec_all() {
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd", error)) {
    int fd = std::atoi(entry.path().filename().c_str());
    if (fd > 2) ::fcntl(fd, F_SETFD, FD_CLOEXEC);
  }
}

[[noreturn]] void restart(App& app, const std::vector<std::string>& args) {
  app.exit();
  std::fflush(nullptr);
  close_on_exec_all();
  std::vector<char*> argv;
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  ::execv("/proc/self/exe", argv.data());
  std::perror("[process] cannot start the program again");
  std::_Exit(1);
}

class ProcessPlugin : public Plugin {
 public:
  std::string_view name() const override { return "process"; }

  bool handle(App& app, std::string_view command, const Invoke&) override {
    if (command != "restart") return false;
    std::vector<std::string> args = own_arguments();
    // Leaves the command pipeline first: the exit hooks wait for work that may still be answering.
    app.shell().post_main([&app, args] { restart(app, args); });
    return true;
  }
};

}  // namespace

std::unique_ptr<Plugin> make_process_plugin() { return std::make_unique<ProcessPlugin>(); }

}  // namespace platform::plugins
