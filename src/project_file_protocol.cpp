/*
 * Turns one request into one complete response: a chain of checks, each returning its own error at
 * once, then a read of the whole file into memory. The `path` query value names the file, while
 * the URL's own path supplies the extension for the media type. The value is first tested as text,
 * then resolved, and from there on the canonical path alone is judged and opened.
 */
#include "src/project_file_protocol.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/fs_scope.hpp"
#include "src/http_head.hpp"
#include "src/project_media_server.hpp"

namespace fs = std::filesystem;

namespace app_lib::project_file_protocol {

namespace {

// Refusals carry these headers too, so a page of another origin can read why its request failed.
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

// The whole file, read through a descriptor that was opened without following links.
std::optional<std::string> read_whole_file(const fs::path& canonical) {
  http_head::Descriptor file(http_head::open_without_links(canonical));
  struct stat info {};
  // Tests the open file itself, since the path may have come to name something else after handle
  // looked at it.
  if (!file || fstat(file.get(), &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
  std::string bytes;
  char chunk[65536];
  for (;;) {
    ssize_t count = read(file.get(), chunk, sizeof chunk);
    if (count < 0 && errno == EINTR) continue;
    if (count < 0) return std::nullopt;
    // Reads up to the end of the file instead of a size taken earlier, so a file that changes
    // length meanwhile does no harm to the loop.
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
  if (path->find("/files/") == std::string::npos && path->find("\\files\\") == std::string::npos)
    return build_error_response(400, "Unsupported file path");
  // "/a.png?path=/p/files/b" is judged by ".png", not by the name b.
  auto type = project_media_server::media_type_for(url->path);
  if (!type) return build_error_response(400, "Unsupported media extension");
  // System calls end a path at its first NUL, so they would see a shorter name than the one tested
  // here.
  if (path->find('\0') != std::string::npos) return build_error_response(404, "File not found");
  fs::path canonical = platform::canonical_form(*path);
  std::error_code error;
  if (canonical.empty() || !fs::is_regular_file(canonical, error)) return build_error_response(404, "File not found");
  // The text test above is not enough: "/x/files/../../etc/passwd" passes it.
  if (!project_media_server::in_project_files_folder(canonical))
    return build_error_response(400, "Unsupported file path");
  auto bytes = read_whole_file(canonical);
  if (!bytes) return build_error_response(404, "File not found");
  return file_response(200, *type, std::move(*bytes));
}

}  // namespace app_lib::project_file_protocol
