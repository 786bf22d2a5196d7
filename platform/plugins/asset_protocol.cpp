/*
 * Turns a URL of the asset scheme into a file reply. serve_asset decodes the path, brings it to
 * canonical form, checks it against the file-system scope, and only then looks at the file and the
 * Range header. The reply carries headers and a FileSlice naming the bytes to send; no file
 * content is read here.
 */
#include "platform/plugins/asset_protocol.hpp"

#include <gio/gio.h>

#include <charconv>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/app.hpp"

namespace platform::plugins {

namespace fs = std::filesystem;

namespace {

SchemeResponse text_response(int status, std::string text) {
  return SchemeResponse{status, {{"Content-Type", "text/plain"}}, std::move(text), {}};
}

// Accepts digits only: a sign, a space, trailing text or a number too big for 64 bits gives false.
bool parse_number(std::string_view text, std::uint64_t& value) {
  if (text.empty()) return false;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return error == std::errc() && end == text.data() + text.size();
}

// The absolute file path a URL names, or empty when the URL is not one of the scheme's forms.
std::string requested_path(const std::string& url) {
  // With the ENCODED flag the path keeps its percent escapes, so it is decoded just once, below.
  std::unique_ptr<GUri, decltype(&g_uri_unref)> uri(g_uri_parse(url.c_str(), G_URI_FLAGS_ENCODED, nullptr),
                                                    g_uri_unref);
  if (!uri) return {};
  std::string scheme = g_uri_get_scheme(uri.get());
  const char* host_text = g_uri_get_host(uri.get());
  std::string host = host_text ? host_text : "";
  if (!(scheme == "asset" && host == "localhost") && !(scheme == "http" && host == "asset.localhost"))
    return {};
  std::string encoded = g_uri_get_path(uri.get());
  // Drops the URL's own slash. "/%2Fhome%2Fa.txt" becomes "%2Fhome%2Fa.txt" and decodes to
  // "/home/a.txt"; a plain "/home/a.txt" loses its slash here and gets it back in the return.
  if (encoded.starts_with("/")) encoded.erase(0, 1);
  char* decoded = g_uri_unescape_string(encoded.c_str(), nullptr);
  // Null means a malformed escape or an encoded NUL character.
  if (!decoded) return {};
  std::string path = decoded;
  g_free(decoded);
  return path.starts_with("/") ? path : "/" + path;
}

std::string media_type(const fs::path& path) {
  // No data is passed, so the guess rests on the file name alone.
  gchar* type = g_content_type_guess(path.filename().c_str(), nullptr, 0, nullptr);
  gchar* mime = g_content_type_get_mime_type(type);
  std::string result = mime ? mime : "application/octet-stream";
  g_free(mime);
  g_free(type);
  return result;
}

}  // namespace

// Writes `range` only when the result is satisfiable, so the caller's default survives the other
// results. For a size of 1000, "bytes=-200" gives 800 to 999, "bytes=900-2000" is cut to 900 to
// 999, and "bytes=1000-" is unsatisfiable.
RangeKind parse_range(std::string_view header, std::uint64_t size, ByteRange& range) {
  if (!header.starts_with("bytes=")) return RangeKind::none;
  std::string_view spec = header.substr(6);
  size_t dash = spec.find('-');
  if (dash == std::string_view::npos || spec.find(',') != std::string_view::npos) return RangeKind::none;
  std::string_view first = spec.substr(0, dash), last = spec.substr(dash + 1);
  std::uint64_t a = 0, b = 0;
  if (first.empty()) {  // the last b bytes
    if (!parse_number(last, b)) return RangeKind::none;
    // The test for size 0 also keeps size - 1 below from wrapping around.
    if (b == 0 || size == 0) return RangeKind::unsatisfiable;
    range = {b >= size ? 0 : size - b, size - 1};
    return RangeKind::satisfiable;
  }
  if (!parse_number(first, a)) return RangeKind::none;
  if (last.empty()) {
    b = size == 0 ? 0 : size - 1;
  } else if (!parse_number(last, b) || b < a) {
    return RangeKind::none;
  }
  if (a >= size) return RangeKind::unsatisfiable;
  range = {a, std::min(b, size - 1)};
  return RangeKind::satisfiable;
}

SchemeResponse serve_asset(App& app, const SchemeRequest& request) {
  if (request.method != "GET" && request.method != "HEAD") return text_response(405, "Method Not Allowed");
  std::string path = requested_path(request.url);
  if (path.empty()) return text_response(400, "Bad Request");
  fs::path canonical = canonical_form(path);
  // The scope is asked before the file is looked at, so a path outside it gets 403 whether or not
  // it exists.
  if (canonical.empty() || !app.fs_scope().is_allowed(canonical)) return text_response(403, "Forbidden");
  std::error_code error;
  if (!fs::is_regular_file(canonical, error)) return text_response(404, "Not Found");
  std::uint64_t size = fs::file_size(canonical, error);
  if (error) return text_response(404, "Not Found");

  SchemeResponse response;
  response.headers = {{"Content-Type", media_type(canonical)}, {"Accept-Ranges", "bytes"}};
  ByteRange range{0, size == 0 ? 0 : size - 1};
  auto it = request.headers.find("range");
  RangeKind kind = it == request.headers.end() ? RangeKind::none : parse_range(it->second, size, range);
  if (kind == RangeKind::unsatisfiable) {
    SchemeResponse refused = text_response(416, "Range Not Satisfiable");
    refused.headers["Content-Range"] = "bytes */" + std::to_string(size);
    return refused;
  }
  // `last` is inclusive and cannot express an empty range, so an empty file needs its own case;
  // bytes 800 to 999 make a length of 200.
  std::uint64_t length = size == 0 ? 0 : range.last - range.first + 1;
  if (kind == RangeKind::satisfiable) {
    response.status = 206;
    response.headers["Content-Range"] = "bytes " + std::to_string(range.first) + "-" +
                                        std::to_string(range.last) + "/" + std::to_string(size);
  }
  response.headers["Content-Length"] = std::to_string(length);
  // HEAD gets the same status and headers as GET, but no file to stream.
  if (request.method == "GET") response.file = FileSlice{canonical, range.first, length};
  return response;
}

}  // namespace platform::plugins
