/*
 * Turns a StaticWebServerInfo into a JSON object with camel-case keys, and answers start, stop and
 * list requests without touching the state: start throws CommandError, stop returns false and list
 * returns an empty vector.
 */
#include "src/static_web_server.hpp"

#include "platform/errors.hpp"

namespace app_lib::static_web_server {

platform::Json to_json(const StaticWebServerInfo& info) {
  return {{"serverId", info.server_id}, {"rootPath", info.root_path}, {"url", info.url}};
}

// Not built yet: no server starts, none runs.
StaticWebServerInfo start_static_web_server(StaticWebServerState&, const std::string&) {
  throw platform::CommandError("Failed to start the web server.");
}

bool stop_static_web_server(StaticWebServerState&, const std::string&) { return false; }

std::vector<StaticWebServerInfo> list_static_web_servers(StaticWebServerState&) { return {}; }

}  // namespace app_lib::static_web_server
