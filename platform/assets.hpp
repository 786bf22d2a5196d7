#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/context.hpp"

namespace platform {

struct ServedAsset {
  std::string mime;
  std::string bytes;
  int status = 200;
};

// The embedded web interface: a page route that is not in the table is answered with the start page; a missing
// file (a path under "/templates/" or "/bundle/", or whose last segment has an extension) answers 404.
class AssetServer {
 public:
  explicit AssetServer(const AppContext& context);
  // `path` is a URL path such as "/project/images" (query and fragment already removed).
  ServedAsset serve(std::string_view path) const;
  // The content-security policy header value of a served page, with the hashes of its inline scripts.
  std::string csp_for(const ServedAsset& asset) const;

 private:
  const EmbeddedAsset* find(std::string_view path) const;
  const AppContext& context_;
};

std::string decompress_asset(const EmbeddedAsset& asset);
std::string csp_header(const std::vector<CspDirective>& csp, const std::vector<std::string>& script_hashes);
std::vector<std::string> inline_script_hashes(std::string_view html);

}  // namespace platform
