#pragma once
#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace app_lib::project_media_server {

struct MediaTypeRow {
  std::string_view suffix;
  std::string_view media_type;
};

// Project files have no extensions: the type comes from the suffix of the URL's path, first match wins.
inline constexpr std::array<MediaTypeRow, 35> MEDIA_TYPES_BY_EXTENSION{{
    {".apng", "image/apng"},     {".png", "image/png"},        {".jpg", "image/jpeg"},
    {".jpeg", "image/jpeg"},     {".jpe", "image/jpeg"},       {".webp", "image/webp"},
    {".avif", "image/avif"},     {".gif", "image/gif"},        {".bmp", "image/bmp"},
    {".ico", "image/x-icon"},    {".cur", "image/x-icon"},     {".svg", "image/svg+xml"},
    {".tif", "image/tiff"},      {".tiff", "image/tiff"},      {".heic", "image/heic"},
    {".heif", "image/heif"},     {".jxl", "image/jxl"},        {".mp4", "video/mp4"},
    {".m4v", "video/x-m4v"},     {".webm", "video/webm"},      {".ogv", "video/ogg"},
    {".ogg", "video/ogg"},       {".mov", "video/quicktime"},  {".qt", "video/quicktime"},
    {".avi", "video/x-msvideo"}, {".wmv", "video/x-ms-wmv"},   {".mpg", "video/mpeg"},
    {".mpeg", "video/mpeg"},     {".m2v", "video/mpeg"},       {".ts", "video/mp2t"},
    {".mts", "video/mp2t"},      {".m2ts", "video/mp2t"},      {".3gp", "video/3gpp"},
    {".3g2", "video/3gpp2"},     {".mkv", "video/x-matroska"},
}};

// The media type for a URL path (ASCII case ignored); nothing when no suffix matches.
std::optional<std::string_view> media_type_for(std::string_view url_path);

// Whether `canonical` lies inside the "files" folder of a project folder (one that holds "project.db").
bool in_project_files_folder(const std::filesystem::path& canonical);

struct NoRange {};
struct Satisfiable {
  std::uint64_t start;
  std::uint64_t end;  // inclusive
};
struct Unsatisfiable {};
using ParsedByteRange = std::variant<NoRange, Satisfiable, Unsatisfiable>;

// A single "bytes=" range against a file of `length` bytes.
ParsedByteRange parse_byte_range(const std::optional<std::string>& header, std::uint64_t length);

struct ConnectionSettings {
  std::string host;            // "127.0.0.1:{port}": the only Host answered
  std::string allowed_origin;  // the page origin named in Access-Control-Allow-Origin
};

// Answers one request on an accepted connection. Throws http_head::StreamError when the stream fails.
void handle_connection(int socket, const ConnectionSettings& settings);

// The loopback media server's managed state: its origin, absent when binding failed.
class ProjectMediaServerState {
 public:
  static constexpr const char* state_type_name = "app_lib::project_media_server::ProjectMediaServerState";
  // Starts the server; its answers allow cross-origin reads by `allowed_origin` only.
  static std::shared_ptr<ProjectMediaServerState> create(std::string allowed_origin);
  ProjectMediaServerState() = default;
  ProjectMediaServerState(const ProjectMediaServerState&) = delete;
  ProjectMediaServerState& operator=(const ProjectMediaServerState&) = delete;
  // Stops accepting; answers in progress finish on their own.
  ~ProjectMediaServerState();
  const std::optional<std::string>& origin() const { return origin_; }

  struct Acceptors;

 private:
  std::optional<std::string> origin_;
  std::shared_ptr<Acceptors> acceptors_;
};

}  // namespace app_lib::project_media_server
