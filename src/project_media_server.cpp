#include "src/project_media_server.hpp"

namespace app_lib::project_media_server {

// The media server itself is not built yet: the state holds no origin, as when binding fails.
std::shared_ptr<ProjectMediaServerState> ProjectMediaServerState::create() {
  return std::make_shared<ProjectMediaServerState>();
}

}  // namespace app_lib::project_media_server
