// The headless test host: the application core without a window, driven over stdio (JSON lines) or, with
// --http, serving the embedded web interface and the command bridge on 127.0.0.1 at a free port.
#include <glib.h>
#include <libsoup/soup.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/assets.hpp"
#include "platform/json_repeats.hpp"
#include "platform/main_loop.hpp"
#include "platform/plugins/asset_protocol.hpp"
#include "src/lib.hpp"

namespace {

using platform::Json;

// What the command line asked for. After parse_options config_dir is never empty; the other fields
// may still hold their defaults.
struct Options {
  std::string config_dir;
  std::vector<std::string> grants;
  std::string dialog_script;
  std::string app_config;
  bool http = false;
};

// Test builds may answer dialogs from a script: a JSON array with one answer per dialog, each a path, a list
// of paths or null (cancelled); and may start with another configuration text. Release builds never read
// either.
constexpr bool test_options_allowed =
#ifdef VLM_TEST_BUILD
    true;
#else
    false;
#endif

// Reads options in order; one that takes a value consumes the next argument through ++i. "--grant
// /a --grant /b" gives two grants, while a repeated --config-dir keeps the last. An unknown
// option, a missing value, or a test option in a build that does not allow it reaches the usage
// text and status 2.
Options parse_options(int argc, char** argv) {
  Options options;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg == "--http") {
      options.http = true;
    } else if (arg == "--dialog-script" && test_options_allowed && i + 1 < argc) {
      options.dialog_script = argv[++i];
    } else if (arg == "--app-config" && test_options_allowed && i + 1 < argc) {
      options.app_config = argv[++i];
    } else if ((arg == "--config-dir" || arg == "--grant") && i + 1 < argc) {
      (arg == "--grant" ? options.grants.emplace_back(argv[++i]) : options.config_dir = argv[++i]);
    } else {
      std::cerr << "usage: velmora-host [--http] [--config-dir DIR] [--grant DIR]... [--dialog-script FILE] "
                   "[--app-config FILE]\n";
      std::exit(2);
    }
  }
  if (options.config_dir.empty()) {
    std::cerr << "velmora-host: --config-dir is required\n";
    std::exit(2);
  }
  return options;
}

std::mutex stdout_mutex;

// Text, newline and flush share one lock, so lines written from different threads never mix. The
// flush matters when stdout is a pipe: without it a line could sit in the buffer while the reader
// waits for it.
void write_line(const std::string& line) {
  std::lock_guard lock(stdout_mutex);
  std::fwrite(line.data(), 1, line.size(), stdout);
  std::fputc('\n', stdout);
  std::fflush(stdout);
}

// Replaces the window: tasks go to the main loop, events and window actions become JSON lines on
// stdout, and dialogs are answered without a user. script has to be an array, which main checks
// before the shell is put to use.
class HostShell : public platform::Shell {
 public:
  void post_main(std::function<void()> task) override { platform::post_to_main_loop(std::move(task)); }
  void emit(std::string_view event, const Json& payload) override {
    write_line(Json{{"event", event}, {"payload", payload}}.dump());
  }

  // A scripted answer when there is one; otherwise the first --grant folder stands for the pick (for a save,
  // the default file name inside it).
  void show_dialog(const platform::DialogRequest& request, platform::DialogDone done) override {
    // Stays empty when nothing is picked, as for a null answer. Each dialog uses up one script
    // entry, and the grants step in once the script has run out: with ["/a", null] the first
    // dialog gets /a, the second nothing, the third the first granted folder.
    std::vector<std::string> picked;
    if (next_answer < script.size()) {
      const Json& answer = script[next_answer++];
      if (answer.is_string()) picked.push_back(answer);
      if (answer.is_array()) picked = answer.get<std::vector<std::string>>();
    } else if (!grants.empty()) {
      std::filesystem::path folder = grants.front();
      // Only the file name of the default path is kept: saving with default "/x/notes.txt" and
      // grant "/g" picks "/g/notes.txt". A default path without a file name gives "untitled".
      std::string name = std::filesystem::path(request.default_path).filename().string();
      picked.push_back(request.save ? (folder / (name.empty() ? "untitled" : name)).string()
                                    : folder.string());
    }
    // The answer is delivered as a main-loop task; done and picked are copied into it because both
    // are gone once this method returns.
    post_main([done, picked] { done(picked); });
  }
  void open_external(const std::string& url) override { emit("host://open-url", url); }
  void destroy_window() override { emit("host://window-destroyed", nullptr); }

  std::vector<std::string> grants;
  Json script = Json::array();
  size_t next_answer = 0;
};

// Puts the id in front of the reply's own members. It is dumped as JSON, so a caller may use a
// number, a string or null: id 7 becomes "id":7 followed by a comma.
std::string reply_text(const Json& id, const platform::InvokeReply& reply) {
  return platform::reply_object(reply, R"("id":)" + id.dump() + ",");
}

// A command of the host alone: the window's page was replaced (a reload or a navigation).
constexpr const char* page_replaced_command = "host:page-replaced";

// One request line: {"id":..,"cmd":"..","args":{..}}; bytes for raw-body commands come as "body" (base64)
// with "headers".
void handle_line(platform::App& app, const std::string& line) {
  platform::ParsedJson parsed;
  try {
    parsed = platform::parse_noting_repeats(line);
  } catch (const std::exception& error) {
    // The id is inside the text that failed to parse, so this answer can only carry null.
    write_line(Json{{"id", nullptr}, {"ok", false}, {"error", error.what()}}.dump());
    return;
  }
  const Json& request = parsed.value;
  Json id = request.value("id", Json());
  // Answered here and never passed to app.invoke. The label "main" is the one the invocations
  // below use as well, so both concern the same window.
  if (request.value("cmd", "") == page_replaced_command) {
    app.page_replaced("main");
    write_line(Json{{"id", id}, {"ok", true}, {"value", nullptr}}.dump());
    return;
  }
  platform::Bytes body;
  if (request.contains("body")) {
    gsize length = 0;
    // The decoded buffer belongs to GLib's allocator: it is copied into body and then released
    // with g_free.
    guchar* decoded = g_base64_decode(request["body"].get<std::string>().c_str(), &length);
    body.assign(decoded, decoded + length);
    g_free(decoded);
  }
  platform::Headers headers;
  Json header_args = request.value("headers", Json::object());
  for (auto& [name, value] : header_args.items()) headers[name] = value;
  // The reply callback holds its own copy of id, since a command may answer after this function
  // has returned. Repeated keys were noted for the whole line, so they are narrowed to those under
  // "/args"; serve_ipc needs no such step because its body is the arguments themselves.
  app.invoke(platform::Invoke(
                 request.value("cmd", ""), request.value("args", Json::object()), "main",
                 [id](platform::InvokeReply reply) { write_line(reply_text(id, reply)); }, std::move(body),
                 std::move(headers))
                 .with_repeated_keys(platform::repeats_under(parsed.repeated_keys, "/args")));
}

// Reads stdin on a thread of its own, as getline blocks, and posts each line so that commands run
// on the main loop. The end of input posts the quit after the last line. This also runs with
// --http, so closing stdin ends the host in both modes. The thread is detached and borrows app,
// loop and shell, which main keeps alive while the loop runs.
void run_stdio(platform::App& app, GMainLoop* loop, HostShell& shell) {
  std::thread([&app, loop, &shell] {
    std::string line;
    while (std::getline(std::cin, line)) {
      if (line.empty()) continue;
      shell.post_main([&app, line] { handle_line(app, line); });
    }
    shell.post_main([loop] { g_main_loop_quit(loop); });
  }).detach();
}

// Shared by the request handlers through on_request's data pointer; it sits on main's stack for as
// long as the loop runs. origin has no trailing slash, which the comparison in serve_ipc relies
// on.
struct HttpHost {
  platform::App* app;
  platform::AssetServer assets;
  std::string origin;
};

void serve_page(SoupServerMessage* message, HttpHost& host, const char* path) {
  platform::ServedAsset asset = host.assets.serve(path);
  SoupMessageHeaders* headers = soup_server_message_get_response_headers(message);
  if (asset.mime.starts_with("text/html"))
    soup_message_headers_replace(headers, "Content-Security-Policy", host.assets.csp_for(asset).c_str());
  // The bytes are copied because asset is a local and the response is sent after this function has
  // returned.
  soup_server_message_set_response(message, asset.mime.c_str(), SOUP_MEMORY_COPY, asset.bytes.data(),
                                   asset.bytes.size());
  soup_server_message_set_status(message, asset.status, nullptr);
}

// Runs a command for a POST to "/ipc/<command>". The message is paused before the command is
// invoked; the reply, whenever it comes, is posted to the main loop, which fills in the response
// and resumes the message.
void serve_ipc(SoupServer* server, SoupServerMessage* message, HttpHost& host, const char* path) {
  SoupMessageHeaders* request_headers = soup_server_message_get_request_headers(message);
  const char* origin = soup_message_headers_get_one(request_headers, "Origin");
  // The strings must match exactly, scheme and port included. A request that carries no Origin
  // header goes on.
  if (origin && host.origin != origin) {
    soup_server_message_set_status(message, 403, nullptr);
    return;
  }
  // Skips the five characters of "/ipc/", which on_request has already matched; "/ipc/a%3Ab" names
  // the command "a:b". A malformed escape yields null, passed on below as an empty command name.
  char* command = g_uri_unescape_string(path + 5, nullptr);
  SoupMessageBody* body = soup_server_message_get_request_body(message);
  GBytes* bytes = soup_message_body_flatten(body);
  gsize size = 0;
  auto* data = static_cast<const std::uint8_t*>(g_bytes_get_data(bytes, &size));
  platform::Headers headers;
  SoupMessageHeadersIter iter;
  soup_message_headers_iter_init(&iter, request_headers);
  const char *name, *value;
  while (soup_message_headers_iter_next(&iter, &name, &value)) {
    // HTTP header names ignore case, so they are stored in lower case and one spelling is enough
    // to find them. The lowered copy has to be freed.
    char* lower = g_ascii_strdown(name, -1);
    headers[lower] = value;
    g_free(lower);
  }
  const char* type = soup_message_headers_get_content_type(request_headers, nullptr);
  // libsoup returns the type without its parameters, so "application/octet-stream; x=y" counts as
  // raw too.
  bool raw = type && std::string(type) == "application/octet-stream";
  platform::ParsedJson args{Json::object(), {}};
  if (!raw && size > 0) {
    try {
      args = platform::parse_noting_repeats(std::string_view(reinterpret_cast<const char*>(data), size));
    } catch (const std::exception&) {
      // A body that is not JSON counts as having no arguments: the command is still invoked, with
      // an empty object.
      args = {Json::object(), {}};
    }
  }
  platform::Bytes raw_body = raw ? platform::Bytes(data, data + size) : platform::Bytes();
  // data points into bytes, so the reference may be dropped only after the parse and the raw copy
  // above.
  g_bytes_unref(bytes);
  // Without the pause libsoup would send the response as soon as this handler returns. The two
  // references keep message and server alive until the reply's task, which gives both back; it
  // therefore has to run exactly once.
  soup_server_message_pause(message);
  g_object_ref(message);
  g_object_ref(server);
  platform::App& app = *host.app;
  app.invoke(platform::Invoke(
                 command ? command : "", std::move(args.value), "main",
                 [&app, message, server](platform::InvokeReply reply) {
                   // The text is built before posting and copied into the task, so the task needs
                   // nothing from reply, which may be gone by then.
                   std::string text = reply_text(nullptr, reply);
                   app.shell().post_main([message, server, text] {
                     soup_server_message_set_response(message, "application/json", SOUP_MEMORY_COPY,
                                                      text.data(), text.size());
                     // The status is 200 for a failed command as well; the caller learns the
                     // outcome from the JSON text.
                     soup_server_message_set_status(message, 200, nullptr);
                     soup_server_message_unpause(message);
                     g_object_unref(message);
                     g_object_unref(server);
                   });
                 },
                 std::move(raw_body), std::move(headers))
                 .with_repeated_keys(std::move(args.repeated_keys)));
  g_free(command);
}

// "/asset/<encoded path>" stands in for the window's file-serving scheme: the same scope rule and ranges.
void serve_file(SoupServerMessage* message, HttpHost& host, const char* path) {
  platform::SchemeRequest request;
  request.url = std::string("asset://localhost/") + (path + 7);
  request.method = soup_server_message_get_method(message);
  const char* range = soup_message_headers_get_one(soup_server_message_get_request_headers(message), "Range");
  if (range) request.headers["range"] = range;
  platform::SchemeResponse response = platform::plugins::serve_asset(*host.app, request);
  SoupMessageHeaders* headers = soup_server_message_get_response_headers(message);
  for (const auto& [name, value] : response.headers) {
    // The length is left to libsoup, which takes it from the body set below; that body can be
    // shorter than the length announced here.
    if (name != "Content-Length") soup_message_headers_replace(headers, name.c_str(), value.c_str());
  }
  std::string body = response.body;
  // A file response names a slice rather than carrying bytes. The body is sized to the slice,
  // read, then cut to what arrived: offset 100 and length 50 in a file of 120 bytes give 20 bytes,
  // and a file that cannot be opened gives none.
  if (response.file) {
    std::ifstream file(response.file->path, std::ios::binary);
    file.seekg(static_cast<std::streamoff>(response.file->offset));
    body.resize(response.file->length);
    file.read(body.data(), static_cast<std::streamsize>(body.size()));
    body.resize(static_cast<size_t>(file.gcount()));
  }
  auto type = response.headers.find("Content-Type");
  soup_server_message_set_response(message,
                                   type == response.headers.end() ? "text/plain" : type->second.c_str(),
                                   SOUP_MEMORY_COPY, body.data(), body.size());
  soup_server_message_set_status(message, response.status, nullptr);
}

// Routes by method and prefix. The "/asset/" test has to precede the page branch, which takes
// every remaining GET or HEAD path. A POST outside "/ipc/" and any other method get 405.
void on_request(SoupServer* server, SoupServerMessage* message, const char* path, GHashTable*,
                gpointer data) {
  auto& host = *static_cast<HttpHost*>(data);
  std::string method = soup_server_message_get_method(message);
  if (method == "POST" && g_str_has_prefix(path, "/ipc/")) return serve_ipc(server, message, host, path);
  if ((method == "GET" || method == "HEAD") && g_str_has_prefix(path, "/asset/"))
    return serve_file(message, host, path);
  if (method == "GET" || method == "HEAD") return serve_page(message, host, path);
  soup_server_message_set_status(message, 405, nullptr);
}

}  // namespace

// Listens on 127.0.0.1 at a free port; returns the origin it serves.
std::string listen_local(SoupServer* server) {
  GError* error = nullptr;
  if (!soup_server_listen_local(server, 0, SOUP_SERVER_LISTEN_IPV4_ONLY, &error)) {
    std::cerr << "velmora-host: " << error->message << "\n";
    std::exit(1);
  }
  // Port 0 let the system choose, so the real port is known only by asking the server after it
  // listens. The caller owns the list and its URIs.
  GSList* uris = soup_server_get_uris(server);
  char* uri = g_uri_to_string(static_cast<GUri*>(uris->data));
  std::string origin(uri);
  g_free(uri);
  g_slist_free_full(uris, reinterpret_cast<GDestroyNotify>(g_uri_unref));
  if (origin.ends_with("/")) origin.pop_back();
  return origin;
}

// Start-up order matters: the server listens first because configure needs the final origin, the
// context text is replaced before the App takes the context, and the request handler is added only
// once setup has succeeded. Requests are answered from the main loop, so none is served before
// g_main_loop_run.
int main(int argc, char** argv) {
  // Commands arrive as lines of up to megabytes: read through the C++ stream's own buffer, not a
  // character at a time through C stdio.
  std::ios::sync_with_stdio(false);
  Options options = parse_options(argc, argv);
  // With --http the pages come from the host's own origin, which the media server must then allow.
  SoupServer* server = options.http ? soup_server_new(nullptr, nullptr) : nullptr;
  std::string origin = server ? listen_local(server) : std::string(platform::gtk::app_origin);
  platform::Builder builder = app_lib::configure(origin);
  platform::AppContext context = app_lib::build_context_on_thread();
  // Test builds may start with another application configuration text, for what the plugins read from it.
  if (!options.app_config.empty()) {
    std::ifstream file(options.app_config, std::ios::binary);
    if (!file) {
      std::cerr << "velmora-host: cannot read " << options.app_config << "\n";
      return 2;
    }
    context.config_text.assign(std::istreambuf_iterator<char>(file), {});
  }
  platform::App app(std::move(builder), std::move(context), options.config_dir);
  HostShell shell;
  shell.grants = options.grants;
  if (!options.dialog_script.empty()) {
    shell.script = Json::parse(std::ifstream(options.dialog_script), nullptr, false);
    // Parsing runs with exceptions off and yields a discarded value on failure, so a missing file,
    // broken JSON and JSON of another type all end up here.
    if (!shell.script.is_array()) {
      std::cerr << "velmora-host: the dialog script must be a JSON array of answers\n";
      return 2;
    }
  }
  app.set_shell(&shell);
  try {
    app.setup();
  } catch (const std::exception& error) {
    app_lib::stop(std::string("error while running the application: ") + error.what());
  }
  // Granted like a folder picked in a dialog: remembered in the configuration folder.
  for (const std::string& dir : options.grants) app.fs_scope().allow_directory(dir);

  GMainLoop* loop = g_main_loop_new(nullptr, false);
  HttpHost host{&app, platform::AssetServer(app.context()), origin};
  if (server) {
    // The null path registers on_request for every path; the routing happens there.
    soup_server_add_handler(server, nullptr, on_request, &host, nullptr);
    // Tells the driver which port was chosen. It is a bare address, unlike the JSON lines that
    // share stdout.
    write_line(origin + "/");
  }
  run_stdio(app, loop, shell);
  // Blocks until the stdin reader posts its quit.
  g_main_loop_run(loop);
  if (server) g_object_unref(server);
  app.exit();
  g_main_loop_unref(loop);
  return 0;
}
