#pragma once
#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "platform/fs_scope.hpp"
#include "platform/json.hpp"

namespace app_lib::static_web_server {

inline constexpr std::uint16_t STATIC_SERVER_FIRST_PORT = 38181;
inline constexpr auto ACCEPT_POLL_INTERVAL = std::chrono::milliseconds(25);
inline constexpr int CLIENT_WRITE_TIMEOUT_SECONDS = 300;

struct StaticWebServerInfo {
  std::string server_id;
  std::string root_path;
  std::string url;
};

platform::Json to_json(const StaticWebServerInfo& info);

// One message stops a server's accept loop.
using StopChannel = std::shared_ptr<std::atomic<bool>>;

struct RunningStaticWebServer {
  StopChannel stop_sender;
  StaticWebServerInfo info;
  std::filesystem::path root;  // canonical
  std::optional<std::thread> accept_thread;
};

// The preview servers' managed state, created empty at start. Dropping it stops every server.
class StaticWebServerState {
 public:
  static constexpr const char* state_type_name = "app_lib::static_web_server::StaticWebServerState";
  StaticWebServerState() = default;
  StaticWebServerState(const StaticWebServerState&) = delete;
  StaticWebServerState& operator=(const StaticWebServerState&) = delete;
  ~StaticWebServerState();

  // The map of running servers under its lock. An operation that fails while holding the lock poisons it
  // for good; later operations report that instead of trusting the map.
  std::mutex mutex;
  bool poisoned = false;
  std::unordered_map<std::string, RunningStaticWebServer> servers;
  std::atomic<std::uint64_t> next_server_id{1};
};

// Each returns its reply or throws platform::CommandError with the failure text. Only a folder inside `scope`
// is served.
StaticWebServerInfo start_static_web_server(StaticWebServerState& state, const std::string& root_path,
                                            const platform::FsScope& scope);
bool stop_static_web_server(StaticWebServerState& state, const std::string& server_id);
std::vector<StaticWebServerInfo> list_static_web_servers(StaticWebServerState& state);

// The content type served for a file, by its extension.
std::string get_content_type(const std::filesystem::path& file);

// Answers one request for a file below `root`, made to the server on `port` of this machine. Throws
// http_head::StreamError when the stream fails.
void handle_connection(int socket, const std::filesystem::path& root, std::uint16_t port);

}  // namespace app_lib::static_web_server
