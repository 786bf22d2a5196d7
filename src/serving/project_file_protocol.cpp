/*
 * Answers a project-file request by reading the whole file named in the URL's `path` query value
 * into memory and returning it as one body. URL, query text and extension are judged before the
 * disk is touched, the opened file's real place afterwards. Each refusal goes through
 * build_error_response, so it carries the same fixed headers as a file answer.
 */
#include "src/serving/project_file_protocol.hpp"

#include <unistd.h>

#include <cerrno>

#include "src/serving/http_head.hpp"
#include "src/serving/project_media_server.hpp"

namespace fs = std::filesystem;

namespace app_lib::project_file_protocol {

namespace {

platform::Headers fixed_headers() {
  return {{"Access-Control-Allow-Origin", "*"},
          {"Access-Control-Allow-Methods", "GET, OPTIONS"},
          {"Cache-Control", "no-store"}};
}

platform::SchemeResponse file_response(int status, std::string_view media_type, std::string body) {
  platform::Headers headers = fixed_headers();
  headers["Content-Type"] = std::string(media_type);
  return {status, std::move(headers), std::move(body), std::nullopt};
}

// An empty file gives an empty string; nothing means a read failed, and the bytes gathered until
// then are dropped rather than served as a truncated file.
std::optional<std::string> read_to_end(int file) {
  std::string bytes;
  char chunk[65536];
  for (;;) {
    ssize_t count = read(file, chunk, sizeof chunk);
    if (count < 0 && errno == EINTR) continue;
    if (count < 0) return std::nullopt;
    if (count == 0) return bytes;
    bytes.append(chunk, static_cast<std::size_t>(count));
  }
}

}  // namespace

platform::SchemeResponse build_error_response(int status, const std::string& message) {
  return file_response(status, "text/plain; charset=utf-8", message);
}

platform::SchemeResponse handle(platform::App&, const platform::SchemeRequest& request) {
  if (request.method == "OPTIONS") return {204, fixed_headers(), "", std::nullopt};
  // The URI text is parsed behind a fixed origin: only its path and query count, whatever scheme and
  // host it carries.
  auto url = http_head::parse_target(request.url);
  if (!url) return build_error_response(400, "Invalid project-file request URL");
  auto path = http_head::first_form_value(url->query, "path");
  if (!path) return build_error_response(400, "Missing file path");
  // A relative "x/files/a" passes this test, but is never opened and ends as 404 below.
  if (path->find("/files/") == std::string::npos && path->find("\\files\\") == std::string::npos)
    return build_error_response(400, "Unsupported file path");
  // The type follows the suffix of the URL's own path, not that of the file named in the query.
  auto type = project_media_server::media_type_for(url->path);
  if (!type) return build_error_response(400, "Unsupported media extension");
  int error = 0;
  auto opened = fs::path(*path).is_absolute() ? http_head::open_for_reading(*path, error) : std::nullopt;
  if (!opened || !opened->regular) return build_error_response(404, "File not found");
  // The text test above is not enough: "/x/files/../../etc/passwd" passes it.
  if (!project_media_server::in_project_files_folder(opened->canonical))
    return build_error_response(400, "Unsupported file path");
  // Reads the descriptor that was just checked; opening the path again could reach another file.
  auto bytes = read_to_end(opened->file.get());
  if (!bytes) return build_error_response(404, "File not found");
  return file_response(200, *type, std::move(*bytes));
}

}  // namespace app_lib::project_file_protocol
