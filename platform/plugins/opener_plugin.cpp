#include <glib.h>

#include <memory>

#include "platform/app.hpp"
#include "platform/plugins/plugins.hpp"

// Opens web pages of the product in the system's browser: only http(s) URLs that match the URL scope.
namespace platform::plugins {

namespace {

// Glob match where "*" stands for any run of characters.
bool matches(std::string_view pattern, std::string_view text) {
  size_t p = 0, t = 0, star = std::string_view::npos, resume = 0;
  while (t < text.size()) {
    if (p < pattern.size() && pattern[p] == '*') {
      star = p++;
      resume = t;
    } else if (p < pattern.size() && pattern[p] == text[t]) {
      ++p;
      ++t;
    } else if (star != std::string_view::npos) {
      p = star + 1;
      t = ++resume;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

// The URL in its parsed and re-serialised form, so what is matched is what will be opened.
std::string normalized_url(const std::string& url) {
  std::unique_ptr<GUri, decltype(&g_uri_unref)> uri(g_uri_parse(url.c_str(), G_URI_FLAGS_ENCODED, nullptr),
                                                    g_uri_unref);
  if (!uri) throw CommandError("invalid URL: " + url);
  std::string scheme = g_uri_get_scheme(uri.get());
  const char* host = g_uri_get_host(uri.get());
  if ((scheme != "http" && scheme != "https") || !host || !*host || g_uri_get_userinfo(uri.get()))
    throw CommandError("Not allowed to open url " + url);
  char* text = g_uri_to_string(uri.get());
  std::string normalized = text;
  g_free(text);
  return normalized;
}

class OpenerPlugin : public Plugin {
 public:
  std::string_view name() const override { return "opener"; }

  bool handle(App& app, std::string_view command, const Invoke& invoke) override {
    if (command != "open_url") return false;
    std::string url = required_arg<std::string>(invoke, "url");
    // Which program runs is not the page's choice: always the system's default handler.
    if (optional_arg<Json>(invoke, "with")) throw CommandError("opening with a named program is not allowed");
    std::string normalized = normalized_url(url);
    const auto& scope = app.context().opener_url_scope;
    bool allowed = std::any_of(scope.begin(), scope.end(),
                               [&](const std::string& pattern) { return matches(pattern, normalized); });
    if (!allowed) throw CommandError("Not allowed to open url " + url);
    app.shell().open_external(normalized);
    invoke.resolve(nullptr);
    return true;
  }
};

}  // namespace

std::unique_ptr<Plugin> make_opener_plugin() { return std::make_unique<OpenerPlugin>(); }

}  // namespace platform::plugins
