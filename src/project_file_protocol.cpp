#include "src/project_file_protocol.hpp"

namespace app_lib::project_file_protocol {

platform::SchemeResponse handle(platform::App&, const platform::SchemeRequest&) {
  return platform::SchemeResponse{404, {}, "Not Found", {}};
}

}  // namespace app_lib::project_file_protocol
