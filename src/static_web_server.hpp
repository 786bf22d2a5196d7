#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/json.hpp"

namespace app_lib::static_web_server {

struct StaticWebServerInfo {
  std::string server_id;
  std::string root_path;
  std::string url;
};

platform::Json to_json(const StaticWebServerInfo& info);

// The preview servers' managed state, created empty at start.
class StaticWebServerState {
 public:
  static constexpr const char* state_type_name = "app_lib::static_web_server::StaticWebServerState";
};

// Each returns its reply or throws platform::CommandError with the failure text.
StaticWebServerInfo start_static_web_server(StaticWebServerState& state, const std::string& root_path);
bool stop_static_web_server(StaticWebServerState& state, const std::string& server_id);
std::vector<StaticWebServerInfo> list_static_web_servers(StaticWebServerState& state);

}  // namespace app_lib::static_web_server
