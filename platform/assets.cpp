/*
 * Serves the embedded web interface. A URL path is looked up in the asset table, and the brotli
 * bytes found there are unpacked whole into memory and returned with their MIME type and status.
 * The policy header is a second step that takes the served result, because its script hashes must
 * be computed over the exact bytes the page receives. Nothing is cached, so each request unpacks
 * its asset again.
 */
#include "platform/assets.hpp"

#include <brotli/decode.h>
#include <glib.h>
#include <openssl/evp.h>

#include <memory>
#include <stdexcept>

namespace platform {

std::string decompress_asset(const EmbeddedAsset& asset) {
  std::string out;
  std::unique_ptr<BrotliDecoderState, decltype(&BrotliDecoderDestroyInstance)> state(
      BrotliDecoderCreateInstance(nullptr, nullptr, nullptr), BrotliDecoderDestroyInstance);
  size_t available_in = asset.size;
  const uint8_t* next_in = asset.data;
  BrotliDecoderResult result = BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT;
  // Each pass offers an empty 64 KiB buffer, while the decoder moves next_in and available_in
  // forward itself. An asset of 150000 bytes comes out as 65536, 65536 and 18928.
  while (result == BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT) {
    uint8_t buffer[65536];
    size_t available_out = sizeof buffer;
    uint8_t* next_out = buffer;
    result = BrotliDecoderDecompressStream(state.get(), &available_in, &next_in, &available_out, &next_out,
                                           nullptr);
    out.append(reinterpret_cast<char*>(buffer), sizeof buffer - available_out);
  }
  // The whole input was offered at once, so a decoder that still asks for input has met truncated
  // data, which counts as damage like a decoding error.
  if (result != BROTLI_DECODER_RESULT_SUCCESS)
    throw std::runtime_error("embedded asset " + std::string(asset.path) + " is damaged");
  return out;
}

// Only a reference is kept, so the context must outlive the server.
AssetServer::AssetServer(const AppContext& context) : context_(context) {}

namespace {
// A path under a folder of embedded files, or whose last segment has an extension, names a file; page routes
// name neither.
bool names_a_file(std::string_view path) {
  if (path.starts_with("/templates/") || path.starts_with("/bundle/")) return true;
  // Without a slash, rfind gives npos and adding 1 wraps to 0, so the whole path is the last
  // segment. "/project/v1.2" counts as a file, "/project/images" does not.
  std::string_view last = path.substr(path.rfind('/') + 1);
  return last.find('.') != std::string_view::npos;
}
}  // namespace

const EmbeddedAsset* AssetServer::find(std::string_view path) const {
  // The match is exact, and the first entry wins if a path occurs twice. The pointer leads into
  // the context's table, so that vector must not change while it is in use.
  for (const EmbeddedAsset& asset : context_.assets)
    if (asset.path == path) return &asset;
  return nullptr;
}

ServedAsset AssetServer::serve(std::string_view path) const {
  const EmbeddedAsset* asset = find(path);
  // A missing file must not pass for the start page: an export would store that page as its script.
  if (!asset && names_a_file(path)) return ServedAsset{"text/plain", "Not Found", 404};
  if (!asset) asset = find("/" + context_.window.start_page);  // "/" and page routes get the start page
  if (!asset) throw std::runtime_error("the start page is not embedded");
  return ServedAsset{std::string(asset->mime), decompress_asset(*asset)};
}

std::string AssetServer::csp_for(const ServedAsset& asset) const {
  std::vector<std::string> hashes;
  // The prefix test also accepts a type with parameters, such as "text/html; charset=utf-8".
  if (asset.mime.starts_with("text/html")) hashes = inline_script_hashes(asset.bytes);
  return csp_header(context_.csp, hashes);
}

std::string csp_header(const std::vector<CspDirective>& csp, const std::vector<std::string>& script_hashes) {
  std::string header;
  for (const CspDirective& directive : csp) {
    if (!header.empty()) header += "; ";
    header += directive.name;
    for (const std::string& source : directive.sources) header += " " + source;
    // Hashes are added only to a directive with this name; if the configuration has none, they do
    // not appear in the header.
    if (directive.name == "script-src")
      for (const std::string& hash : script_hashes) header += " '" + hash + "'";
  }
  return header;
}

namespace {
std::string sha256_base64(std::string_view text) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  EVP_Digest(text.data(), text.size(), digest, &length, EVP_sha256(), nullptr);
  gchar* encoded = g_base64_encode(digest, length);
  std::string out = std::string("sha256-") + encoded;
  g_free(encoded);
  return out;
}
}  // namespace

// Inline scripts of a served page are admitted by their hashes, not by 'unsafe-inline'.
std::vector<std::string> inline_script_hashes(std::string_view html) {
  std::vector<std::string> hashes;
  size_t pos = 0;
  while ((pos = html.find("<script", pos)) != std::string_view::npos) {
    size_t open_end = html.find('>', pos);
    if (open_end == std::string_view::npos) break;
    std::string_view tag = html.substr(pos, open_end - pos);
    size_t close = html.find("</script>", open_end);
    // An unfinished tag or script ends the scan but keeps the hashes found so far.
    if (close == std::string_view::npos) break;
    if (tag.find(" src=") == std::string_view::npos) {
      // The browser hashes the exact text between the tags, so whitespace is kept. In
      // "<script>a()</script>" open_end is 7 and close is 11, which gives the 3 bytes from 8 on.
      std::string_view body = html.substr(open_end + 1, close - open_end - 1);
      if (!body.empty()) hashes.push_back(sha256_base64(body));
    }
    pos = close;
  }
  return hashes;
}

}  // namespace platform
