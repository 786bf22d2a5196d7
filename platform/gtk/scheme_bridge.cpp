/*
 * Answers requests for the web view's custom URI schemes by turning each one into a WebKit
 * response stream. Registration hands WebKit a callback together with a heap-allocated SchemeData.
 * The callback reads the path, headers or body, gets its answer from the asset server, the command
 * pipeline or a scheme handler, and every answer leaves through finish. Pages and application
 * schemes are answered before their callback returns, while a command may be answered much later
 * from the main loop. The App is only pointed to, so it must outlive the web context that holds
 * these registrations.
 */
#include "platform/gtk/scheme_bridge.hpp"

#include <cstring>
#include <memory>
#include <string>

#include "platform/assets.hpp"
#include "platform/gtk/bounded_stream.hpp"
#include "platform/gtk/run.hpp"
#include "platform/json_repeats.hpp"

namespace platform::gtk {

namespace {

struct SchemeData {
  App* app;
  std::string scheme;
  // Set only for the embedded pages; the other registrations leave it null, and their callbacks do
  // not touch it.
  std::unique_ptr<AssetServer> assets;
  SchemeHandler handler;  // when set, answers instead of the application's registered handler
};

std::string request_path(WebKitURISchemeRequest* request) {
  const char* path = webkit_uri_scheme_request_get_path(request);
  // WebKit may report no path; the fallback keeps the leading slash that answer_ipc strips with
  // substr(1).
  return path ? path : "/";
}

// Names are lowered to ASCII lower case, so later lookups such as "origin" and "content-type"
// match however the sender spelled them. When a name comes twice, the later value replaces the
// earlier one.
Headers request_headers(WebKitURISchemeRequest* request) {
  Headers headers;
  SoupMessageHeaders* soup = webkit_uri_scheme_request_get_http_headers(request);
  if (!soup) return headers;
  SoupMessageHeadersIter iter;
  soup_message_headers_iter_init(&iter, soup);
  const char *name, *value;
  while (soup_message_headers_iter_next(&iter, &name, &value)) {
    std::string key(name);
    for (char& c : key) c = static_cast<char>(g_ascii_tolower(c));
    headers[key] = value;
  }
  return headers;
}

// Collects the body in chunks of up to 64 KiB; a request without a body gives empty Bytes. The
// getter hands over a reference to the stream, which is why it is released here.
Bytes request_body(WebKitURISchemeRequest* request) {
  Bytes body;
  GInputStream* stream = webkit_uri_scheme_request_get_http_body(request);
  if (!stream) return body;
  guint8 buffer[65536];
  gssize n;
  while ((n = g_input_stream_read(stream, buffer, sizeof buffer, nullptr, nullptr)) > 0)
    body.insert(body.end(), buffer, buffer + n);
  g_object_unref(stream);
  return body;
}

// Takes over the caller's reference to `stream`. The response holds its own reference, so both can
// be dropped once the request is finished. `length` must match what the stream will deliver,
// because WebKit is told it up front.
void finish(WebKitURISchemeRequest* request, int status, const Headers& headers, GInputStream* stream,
            gint64 length) {
  WebKitURISchemeResponse* response = webkit_uri_scheme_response_new(stream, length);
  webkit_uri_scheme_response_set_status(response, status, nullptr);
  SoupMessageHeaders* soup = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  for (const auto& [name, value] : headers) soup_message_headers_replace(soup, name.c_str(), value.c_str());
  if (auto it = headers.find("Content-Type"); it != headers.end())
    webkit_uri_scheme_response_set_content_type(response, it->second.c_str());
  // The response takes ownership of `soup` here, so it is not released below.
  webkit_uri_scheme_response_set_http_headers(response, soup);
  webkit_uri_scheme_request_finish_with_response(request, response);
  g_object_unref(response);
  g_object_unref(stream);
}

// Serves `body` without a second copy of its bytes: the string moves to the heap, GBytes points
// into it, and the free function deletes it when the last reference goes. The stream keeps such a
// reference, so the local one can be dropped before the response has been read.
void finish_bytes(WebKitURISchemeRequest* request, int status, const Headers& headers, std::string body) {
  auto* copy = new std::string(std::move(body));
  GBytes* bytes = g_bytes_new_with_free_func(copy->data(), copy->size(),
                                             [](gpointer p) { delete static_cast<std::string*>(p); }, copy);
  gint64 length = static_cast<gint64>(g_bytes_get_size(bytes));
  GInputStream* stream = g_memory_input_stream_new_from_bytes(bytes);
  g_bytes_unref(bytes);
  finish(request, status, headers, stream, length);
}

// Streams one slice of a file rather than loading it. With offset 1000 and length 500 the stream
// is moved to byte 1000, bounded to 500 bytes, and 500 is declared as the response length.
void finish_file(WebKitURISchemeRequest* request, int status, const Headers& headers, const FileSlice& slice) {
  GFile* file = g_file_new_for_path(slice.path.c_str());
  GError* error = nullptr;
  GFileInputStream* stream = g_file_read(file, nullptr, &error);
  g_object_unref(file);
  // When opening failed, the seek is skipped and `error` already holds the reason; when only the
  // seek failed, the open stream must still be released. Either way the request is answered with a
  // 500, so the page is not left waiting.
  if (!stream || !g_seekable_seek(G_SEEKABLE(stream), static_cast<goffset>(slice.offset), G_SEEK_SET, nullptr,
                                  &error)) {
    std::string message = error ? error->message : "unreadable file";
    if (error) g_error_free(error);
    if (stream) g_object_unref(stream);
    finish_bytes(request, 500, {{"Content-Type", "text/plain"}}, message);
    return;
  }
  finish(request, status, headers, bounded_stream_new(G_INPUT_STREAM(stream), slice.length),
         static_cast<gint64>(slice.length));
}

void answer_pages(WebKitURISchemeRequest* request, gpointer data) {
  auto* scheme = static_cast<SchemeData*>(data);
  // WebKit calls this from C code, which an exception must not cross, so a failure becomes a 500
  // answer.
  try {
    ServedAsset asset = scheme->assets->serve(request_path(request));
    Headers headers{{"Content-Type", asset.mime}};
    // The policy is computed from the asset before its bytes are moved into the answer; types
    // other than HTML get none.
    if (asset.mime.starts_with("text/html")) headers["Content-Security-Policy"] = scheme->assets->csp_for(asset);
    finish_bytes(request, asset.status, headers, std::move(asset.bytes));
  } catch (const std::exception& error) {
    finish_bytes(request, 500, {{"Content-Type", "text/plain"}}, error.what());
  }
}

// Only the application's own pages, shown in its own web view, may call commands.
bool from_app_page(WebKitURISchemeRequest* request, const Headers& headers) {
  auto origin = headers.find("origin");
  // A missing Origin header is not refused by itself, since the page address below is checked in
  // either case.
  if (origin != headers.end() && origin->second != app_origin) return false;
  WebKitWebView* view = webkit_uri_scheme_request_get_web_view(request);
  const char* uri = view ? webkit_web_view_get_uri(view) : nullptr;
  return uri && std::strncmp(uri, app_origin, std::strlen(app_origin)) == 0 && uri[std::strlen(app_origin)] == '/';
}

// Chooses how a command's body is read. An octet-stream body goes to `raw` untouched and the
// arguments become an empty object; an empty body also means an empty object; anything else must
// parse as JSON, and a parse failure is thrown to answer_ipc, which answers 400.
ParsedJson parse_args(const Headers& headers, const Bytes& body, Bytes& raw) {
  auto type = headers.find("content-type");
  if (type != headers.end() && type->second.starts_with("application/octet-stream")) {
    raw = body;
    return {Json::object(), {}};
  }
  if (body.empty()) return {Json::object(), {}};
  return parse_noting_repeats(std::string_view(reinterpret_cast<const char*>(body.data()), body.size()));
}

void answer_ipc(WebKitURISchemeRequest* request, gpointer data) {
  App& app = *static_cast<SchemeData*>(data)->app;
  Headers cors{{"Access-Control-Allow-Origin", app_origin}, {"Content-Type", "application/json"}};
  Headers headers = request_headers(request);
  // The page is checked before the body is read or a command name is looked at.
  if (!from_app_page(request, headers)) {
    finish_bytes(request, 403, cors, R"({"ok":false,"error":"Forbidden"})");
    return;
  }
  Bytes body = request_body(request);
  // The path is the percent-encoded command name: "/save%5Fall" becomes "save_all". Unescaping
  // returns null for a malformed escape, and the command is then the empty string.
  std::string command = request_path(request).substr(1);
  char* unescaped = g_uri_unescape_string(command.c_str(), nullptr);
  command = unescaped ? unescaped : "";
  g_free(unescaped);
  Bytes raw;
  ParsedJson args;
  try {
    args = parse_args(headers, body, raw);
  } catch (const std::exception& error) {
    finish_bytes(request, 400, cors, Json{{"ok", false}, {"error", error.what()}}.dump());
    return;
  }
  // The reply can come after this callback has returned, so the request needs a reference of its
  // own until then. The posted task below releases it, which balances because Invoke passes on at
  // most one reply.
  g_object_ref(request);
  // May run on whichever thread answers the command. The reply is turned into text there, and only
  // the WebKit calls are posted to the main loop. A command that fails still gets status 200, with
  // "ok":false in the body.
  ReplySink sink = [&app, request, cors](InvokeReply reply) {
    app.shell().post_main([request, cors, text = reply_object(reply)] {
      finish_bytes(request, 200, cors, text);
      g_object_unref(request);
    });
  };
  app.invoke(Invoke(command, std::move(args.value), "main", sink, std::move(raw), std::move(headers))
                 .with_repeated_keys(std::move(args.repeated_keys)));
}

void answer_app_scheme(WebKitURISchemeRequest* request, gpointer data) {
  auto* scheme = static_cast<SchemeData*>(data);
  SchemeRequest incoming{webkit_uri_scheme_request_get_uri(request),
                         webkit_uri_scheme_request_get_http_method(request), request_headers(request)};
  // A handler stored at registration takes precedence over the one the application registered
  // under this scheme's name.
  SchemeResponse response = scheme->handler ? scheme->handler(*scheme->app, incoming)
                                            : scheme->app->handle_scheme(scheme->scheme, incoming);
  if (response.file)
    finish_file(request, response.status, response.headers, *response.file);
  else
    finish_bytes(request, response.status, response.headers, std::move(response.body));
}

// Ownership of `data` passes to WebKit, which deletes it through the destroy callback. Marking the
// scheme secure keeps its loads from counting as insecure content. `cors` is set for schemes that
// the pages reach from their different origin; the pages' own scheme does not need it.
void register_scheme(WebKitWebContext* web_context, const char* name, WebKitURISchemeRequestCallback callback,
                     SchemeData* data, bool cors) {
  webkit_web_context_register_uri_scheme(
      web_context, name, callback, data, [](gpointer p) { delete static_cast<SchemeData*>(p); });
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(web_context);
  webkit_security_manager_register_uri_scheme_as_secure(security, name);
  if (cors) webkit_security_manager_register_uri_scheme_as_cors_enabled(security, name);
}

}  // namespace

void register_app_pages(WebKitWebContext* web_context, App& app) {
  register_scheme(web_context, "velmora", answer_pages,
                  new SchemeData{&app, "velmora", std::make_unique<AssetServer>(app.context()), {}}, false);
}

void register_ipc(WebKitWebContext* web_context, App& app) {
  register_scheme(web_context, "ipc", answer_ipc, new SchemeData{&app, "ipc", nullptr, {}}, true);
}

void register_app_scheme(WebKitWebContext* web_context, App& app, const std::string& scheme) {
  register_scheme(web_context, scheme.c_str(), answer_app_scheme, new SchemeData{&app, scheme, nullptr, {}}, true);
}

void register_handler_scheme(WebKitWebContext* web_context, App& app, const std::string& scheme,
                             SchemeHandler handler) {
  register_scheme(web_context, scheme.c_str(), answer_app_scheme,
                  new SchemeData{&app, scheme, nullptr, std::move(handler)}, true);
}

}  // namespace platform::gtk
