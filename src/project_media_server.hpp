#pragma once
#include <memory>
#include <optional>
#include <string>

namespace app_lib::project_media_server {

// The loopback media server's managed state: its origin, absent when binding failed.
class ProjectMediaServerState {
 public:
  static constexpr const char* state_type_name = "app_lib::project_media_server::ProjectMediaServerState";
  static std::shared_ptr<ProjectMediaServerState> create();
  const std::optional<std::string>& origin() const { return origin_; }

 private:
  std::optional<std::string> origin_;
};

}  // namespace app_lib::project_media_server
