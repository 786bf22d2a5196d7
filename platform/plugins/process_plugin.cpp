#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/app.hpp"
#include "platform/plugins/plugins.hpp"
#include "platform/program.hpp"

// Process control: `restart` ends the application the orderly way and starts the program file again with the
// same arguments: after an update that file holds the new version. `exit` is deliberately absent.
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

[[noreturn]] void restart(App& app, const std::filesystem::path& program,
                          const std::vector<std::string>& args) {
  app.exit();
  // Not fflush(nullptr): that also waits for the lock of standard input, which a reader may hold for good.
  std::fflush(stdout);
  std::fflush(stderr);
  close_on_exec_all();
  std::vector<char*> argv;
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  ::execv(program.c_str(), argv.data());
  std::perror("[process] cannot start the program again");
  std::_Exit(1);
}

class ProcessPlugin : public Plugin {
 public:
  explicit ProcessPlugin(std::filesystem::path program) : program_(std::move(program)) {}
  std::string_view name() const override { return "process"; }

  bool handle(App& app, std::string_view command, const Invoke&) override {
    if (command != "restart") return false;
    if (program_.empty()) throw CommandError("cannot tell which program file to start again");
    std::vector<std::string> args = own_arguments();
    // Leaves the command pipeline first: the exit hooks wait for work that may still be answering.
    app.shell().post_main([&app, program = program_, args] { restart(app, program, args); });
    return true;
  }

 private:
  std::filesystem::path program_;
};

}  // namespace

std::unique_ptr<Plugin> make_process_plugin() { return std::make_unique<ProcessPlugin>(program_path()); }

}  // namespace platform::plugins
