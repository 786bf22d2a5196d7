/*
 * Starts static web servers on temporary folders and checks what they serve, which folders they
 * refuse, and how servers are listed, reused and stopped. A folder must pass the checks on the
 * path, its index.html and the allowed scope before a server starts; the state object then holds
 * the running servers until they are stopped or it is destroyed. Index pages carry text of their
 * own where a test must tell its server from another program on the same port.
 */
#include <gmock/gmock.h>

#include <future>

#include "platform/errors.hpp"
#include "src/serving/http_head.hpp"
#include "src/serving/static_web_server.hpp"
#include "tests/native/serving_fixture.hpp"

namespace {

using namespace serving_test;
using namespace app_lib::static_web_server;
using testing::HasSubstr;

// Turns the outcome into text, the error message or "started", so a table can compare it. Only
// CommandError is caught; another exception fails the test that called this.
std::string start_failure(StaticWebServerState& state, const std::string& root,
                          const platform::FsScope& scope) {
  try {
    start_static_web_server(state, root, scope);
  } catch (const platform::CommandError& error) {
    return error.what();
  }
  return "started";
}

int port_of_url(const StaticWebServerInfo& info) { return port_of(info.url.substr(0, info.url.size() - 1)); }

// Whether `port` is served with `index` as its start page: another program may take a freed port.
bool serves(int port, const std::string& index) {
  int fd = connect_to(port);
  // A refused connection already means that nothing is served there.
  if (fd < 0) return false;
  std::string request_text = "GET / HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port) + "\r\n\r\n";
  send(fd, request_text.data(), request_text.size(), MSG_NOSIGNAL);
  std::string answer = read_to_end(fd);
  close(fd);
  return answer.ends_with("\r\n\r\n" + index);
}

// A build folder like an export writes, with a few extra shapes for the path rules.
class StaticServer : public testing::Test {
 protected:
  void SetUp() override {
    root_ = dir_.path() / "build";
    // The folder's own path makes the page unique to this test, which serves() relies on when a
    // freed port is taken by something else.
    index_ = "<html>" + root_.string() + "</html>";
    write_file(root_ / "index.html", index_);
    // The upper-case extension checks that types are found in any case.
    write_file(root_ / "app.JS", "js");
    write_file(root_ / "movie.mp4", "mp4");
    write_file(root_ / "x", "x at root");
    write_file(root_ / "sub/index.html", "sub index");
    write_file(root_ / "nosub/other.txt", "other");
    write_file(dir_.path() / "outside.txt", "outside");
    // buildx begins with build, so comparing plain prefixes would mistake it for the same folder.
    write_file(dir_.path() / "buildx/index.html", "sibling");
    fs::create_symlink(dir_.path() / "outside.txt", root_ / "escape.txt");
    // The scope covers the whole temporary folder, including outside.txt. The refusal of
    // escape.txt therefore comes from the served root, not from the scope.
    scope_.allow_directory(dir_.path());
  }

  StaticWebServerInfo start() { return start_static_web_server(state_, root_.string(), scope_); }

  TempDir dir_;
  platform::FsScope scope_;
  fs::path root_;
  std::string index_;
  // Declared last, so it is destroyed first: its servers stop before the folder they serve is
  // removed.
  StaticWebServerState state_;
};

TEST_F(StaticServer, ServesTheFolder) {
  std::string url = start().url;
  url.pop_back();  // the trailing slash
  // Dots cannot climb above the root: /sub/../../../x drops sub, then stays at the root and finds
  // x, and %2e%2e works like plain dots. An escaped slash, backslash or zero byte inside a segment
  // is refused outright, and so is %FF, which is not valid UTF-8. A folder without an index.html
  // is a 404, never a listing.
  struct Case {
    std::string target;
    long status;
    std::string body;
    std::string type;
  } cases[] = {
      {"/", 200, index_, "text/html; charset=utf-8"},
      {"/sub/", 200, "sub index", "text/html; charset=utf-8"},
      {"/sub", 200, "sub index", "text/html; charset=utf-8"},
      {"/nosub/", 404, "File not found", "text/plain; charset=utf-8"},
      {"/missing.js", 404, "File not found", "text/plain; charset=utf-8"},
      {"/app.JS", 200, "js", "application/javascript; charset=utf-8"},
      {"/movie.mp4", 200, "mp4", "application/octet-stream"},
      {"/index.html?x=1", 200, index_, "text/html; charset=utf-8"},
      {"/../x", 200, "x at root", "application/octet-stream"},
      {"/%2e%2e/x", 200, "x at root", "application/octet-stream"},
      {"/sub/../../../x", 200, "x at root", "application/octet-stream"},
      {"/a%2Fb", 400, "Invalid path", "text/plain; charset=utf-8"},
      {"/a%5Cb", 400, "Invalid path", "text/plain; charset=utf-8"},
      {"/..%2F..%2Foutside.txt", 400, "Invalid path", "text/plain; charset=utf-8"},
      {"/..%5Coutside.txt", 400, "Invalid path", "text/plain; charset=utf-8"},
      {"/x%00.html", 400, "Invalid path", "text/plain; charset=utf-8"},
      {"/%FF", 400, "Invalid path", "text/plain; charset=utf-8"},
      {"/escape.txt", 400, "Invalid path", "text/plain; charset=utf-8"},
      {"/%zz", 400, "Invalid URL", "text/plain; charset=utf-8"},
  };
  for (const Case& c : cases) {
    Reply reply = request(url, c.target);
    EXPECT_EQ(reply.status, c.status) << c.target;
    EXPECT_EQ(reply.body, c.body) << c.target;
    EXPECT_EQ(reply.header("content-type"), c.type) << c.target;
    // No cross-origin permission is given, unlike on the media server.
    EXPECT_EQ(reply.header("access-control-allow-origin"), "") << c.target;
  }
}

TEST_F(StaticServer, ExactResponseBlocks) {
  int port = port_of_url(start());
  std::string common =
      "Access-Control-Allow-Methods: GET, HEAD, OPTIONS\r\n"
      "Access-Control-Allow-Headers: Content-Type\r\n"
      "Cache-Control: no-store\r\n"
      "Connection: close\r\n";
  // HEAD reports the length of the page but ends after the empty line.
  EXPECT_EQ(raw_exchange(
                port, {"HEAD /index.html HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port) + "\r\n\r\n"}),
            "HTTP/1.1 200 OK\r\n" + common + "Content-Type: text/html; charset=utf-8\r\nContent-Length: " +
                std::to_string(index_.size()) + "\r\n\r\n");
  // No Host and no such file, yet a 204: the method decides before either is checked.
  EXPECT_EQ(raw_exchange(port, {"OPTIONS /nothing/here HTTP/1.1\r\n\r\n"}),
            "HTTP/1.1 204 No Content\r\n" + common +
                "Content-Type: text/plain; charset=utf-8\r\nContent-Length: 0\r\n\r\n");
  // The refusal carries its 18-character message as a body, where the media server sends none.
  for (const char* request : {"get / HTTP/1.1\r\n\r\n", "DELETE / HTTP/1.1\r\n\r\n", ""})
    EXPECT_EQ(raw_exchange(port, {request}),
              "HTTP/1.1 405 Method Not Allowed\r\n" + common +
                  "Content-Type: text/plain; charset=utf-8\r\nContent-Length: 18\r\n\r\n"
                  "Method not allowed")
        << request;
}

// A page that reaches the server under another name (DNS rebinding) is not served; neither is a request
// without a Host.
TEST_F(StaticServer, AnswersOnlyItsOwnHost) {
  int port = port_of_url(start());
  // The neighbouring port number stands for some other server on the same machine.
  std::string own = std::to_string(port), other = std::to_string(port + 1);
  // The address and localhost are both accepted, the name in any case, but only with this server's
  // port. The match is on the whole value, so 127.0.0.1.evil fails although it starts correctly.
  struct Case {
    std::string host;
    bool served;
  } cases[] = {
      {"Host: 127.0.0.1:" + own, true},
      {"Host: localhost:" + own, true},
      {"host: LocalHost:" + own, true},
      {"Host: evil.example:" + own, false},
      {"Host: 127.0.0.1", false},
      {"Host: localhost:" + other, false},
      {"Host: 127.0.0.1.evil:" + own, false},
      {"", false},
  };
  for (const Case& c : cases) {
    // With an empty host the line ending that follows closes the head at once, so the request has
    // no Host at all.
    std::string answer = raw_exchange(port, {"GET / HTTP/1.1\r\n" + c.host + "\r\n\r\n"});
    if (c.served) {
      EXPECT_TRUE(answer.starts_with("HTTP/1.1 200 OK\r\n") && answer.ends_with(index_)) << c.host;
    } else {
      EXPECT_TRUE(answer.starts_with("HTTP/1.1 400 Bad Request\r\n")) << c.host;
      EXPECT_TRUE(answer.ends_with("\r\n\r\nInvalid host")) << c.host;
    }
  }
}

TEST_F(StaticServer, RefusesFoldersItCannotServe) {
  write_file(dir_.path() / "plain-file", "");
  // Writing a file below index.html makes index.html itself a folder, which must not count as a
  // start page.
  write_file(dir_.path() / "index-is-folder/index.html/x", "");
  write_file(dir_.path() / "no-index/other.html", "");
  // This folder has a proper index.html, so the scope is the only reason left to refuse it.
  TempDir elsewhere;
  write_file(elsewhere.path() / "index.html", "not picked");
  // The capture has to begin before the starts below, since their log lines are compared
  // afterwards.
  testing::internal::CaptureStderr();
  // Paths are taken literally: a trailing space names another, missing folder, though a path of
  // spaces alone counts as empty. The length 5 keeps the zero byte inside the string.
  struct Case {
    std::string root;
    std::string failure;
  } cases[] = {
      {"", "Please select a valid folder."},
      {"   ", "Please select a valid folder."},
      {(dir_.path() / "nowhere").string(), "Please select a valid folder."},
      {(dir_.path() / "plain-file").string(), "Please select a valid folder."},
      {root_.string() + " ", "Please select a valid folder."},
      {root_.string() + std::string("\0/sub", 5), "Please select a valid folder."},
      {(dir_.path() / "index-is-folder").string(), "Selected folder must contain an index.html file."},
      {(dir_.path() / "no-index").string(), "Selected folder must contain an index.html file."},
      {elsewhere.path().string(), "Selected folder is outside the folders you have opened."},
      {".", "Selected folder is outside the folders you have opened."},
  };
  for (const Case& c : cases)
    EXPECT_EQ(start_failure(state_, c.root, scope_), c.failure) << "'" << c.root << "'";
  std::string log = testing::internal::GetCapturedStderr();
  EXPECT_THAT(log, HasSubstr("[static_web_server] empty root path received\n"));
  // The check stops after the colon, because the reason that follows comes from the system and may
  // vary.
  EXPECT_THAT(log, HasSubstr("[static_web_server] failed to canonicalize root path \"" +
                             (dir_.path() / "nowhere").string() + "\": "));
  EXPECT_THAT(log, HasSubstr("[static_web_server] root path is not a directory: \"" +
                             (dir_.path() / "plain-file").string() + "\"\n"));
  EXPECT_THAT(log, HasSubstr("[static_web_server] missing index.html under root \"" +
                             (dir_.path() / "no-index").string() + "\"\n"));
  EXPECT_THAT(log, HasSubstr("[static_web_server] root path is outside the file system scope: \"" +
                             elsewhere.path().string() + "\"\n"));
  // A refused start must leave nothing behind in the list.
  EXPECT_TRUE(list_static_web_servers(state_).empty());
}

TEST_F(StaticServer, SameFolderGivesTheRunningServer) {
  fs::create_directory_symlink(root_, dir_.path() / "alias");
  StaticWebServerInfo first = start();
  // A trailing slash, a link and a detour through sub all lead to the same real folder, so they
  // must give the same id and URL and no second server.
  for (const std::string& root :
       {root_.string() + "/", (dir_.path() / "alias").string(), root_.string() + "/sub/.."}) {
    StaticWebServerInfo again = start_static_web_server(state_, root, scope_);
    EXPECT_EQ(again.server_id, first.server_id) << root;
    EXPECT_EQ(again.url, first.url) << root;
  }
  EXPECT_EQ(first.root_path, root_.string());
  EXPECT_EQ(list_static_web_servers(state_).size(), 1u);
  // A sibling whose name only starts the same is another folder.
  StaticWebServerInfo sibling = start_static_web_server(state_, (dir_.path() / "buildx").string(), scope_);
  EXPECT_NE(sibling.server_id, first.server_id);
  // The URL already ends in a slash, so the target added to it is empty.
  EXPECT_EQ(request(sibling.url, "").body, "sibling");
}

TEST_F(StaticServer, PortSearchSkipsATakenPort) {
  // Hold the first port ourselves (unless another program already does).
  app_lib::http_head::Descriptor holder(socket(AF_INET, SOCK_STREAM, 0));
  int on = 1;
  setsockopt(holder.get(), SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);  // earlier closes may linger
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(STATIC_SERVER_FIRST_PORT);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // If bind fails, another program has the port; in both cases the search has to move past it.
  if (bind(holder.get(), reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) listen(holder.get(), 1);
  StaticWebServerInfo info = start();
  int port = port_of_url(info);
  // Only a higher port is required, not the next one, since that may be taken as well.
  EXPECT_GT(port, STATIC_SERVER_FIRST_PORT);
  EXPECT_EQ(info.url, "http://127.0.0.1:" + std::to_string(port) + "/");
  EXPECT_EQ(request(info.url, "").body, index_);
}

TEST_F(StaticServer, ListSortsAndStopEnds) {
  write_file(dir_.path() / "b/index.html", "b");
  write_file(dir_.path() / "a/index.html", "a");
  // b is started before a, so finding a first in the list shows sorting by path, not by start.
  StaticWebServerInfo b = start_static_web_server(state_, (dir_.path() / "b").string(), scope_);
  StaticWebServerInfo a = start_static_web_server(state_, (dir_.path() / "a").string(), scope_);
  EXPECT_NE(a.server_id, b.server_id);
  std::vector<StaticWebServerInfo> listed = list_static_web_servers(state_);
  ASSERT_EQ(listed.size(), 2u);
  EXPECT_EQ(listed[0].root_path, (dir_.path() / "a").string());
  EXPECT_EQ(listed[1].root_path, (dir_.path() / "b").string());
  // Comparing the dumped text fixes the key names that a reader of this JSON depends on.
  EXPECT_EQ(to_json(listed[0]).dump(),
            platform::Json({{"serverId", a.server_id}, {"rootPath", a.root_path}, {"url", a.url}}).dump());

  testing::internal::CaptureStderr();
  // An id that was never given out is reported by the return value alone, without a log line.
  EXPECT_FALSE(stop_static_web_server(state_, "999"));
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_TRUE(stop_static_web_server(state_, a.server_id));
  // A second stop of the same server finds nothing, so it returns false instead of failing.
  EXPECT_FALSE(stop_static_web_server(state_, a.server_id));
  EXPECT_FALSE(serves(port_of_url(a), "a"));
  ASSERT_EQ(list_static_web_servers(state_).size(), 1u);
  // Stopping one server must leave the other running.
  EXPECT_EQ(request(b.url, "").body, "b");
  // Ids are never reused.
  StaticWebServerInfo again = start_static_web_server(state_, (dir_.path() / "a").string(), scope_);
  EXPECT_NE(again.server_id, a.server_id);
}

// Stopping ends the accept loop at once; a download already running finishes on its own.
TEST_F(StaticServer, StopWhileADownloadRuns) {
  // 32 << 20 is 33554432 bytes, so the single read of up to 4096 below leaves nearly all of it to
  // come.
  const std::string content(32 << 20, 'z');
  write_file(root_ / "big.bin", content);
  StaticWebServerInfo info = start();
  int port = port_of_url(info);
  int fd = connect_to(port);
  ASSERT_GE(fd, 0);
  std::string request_text = "GET /big.bin HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port) + "\r\n\r\n";
  ASSERT_EQ(send(fd, request_text.data(), request_text.size(), MSG_NOSIGNAL), ssize_t(request_text.size()));
  char first[4096];
  // Once bytes have arrived, the download is known to be running before the server is stopped.
  ssize_t got = recv(fd, first, sizeof first, 0);
  ASSERT_GT(got, 0);
  EXPECT_TRUE(stop_static_web_server(state_, info.server_id));
  // New requests are no longer answered, even though the old connection is still open.
  EXPECT_FALSE(serves(port, index_));
  // The bytes read before the stop are put in front of the rest. The buffer has no ending zero, so
  // its length must be given.
  std::string answer = std::string(first, size_t(got)) + read_to_end(fd);
  close(fd);
  EXPECT_TRUE(answer.starts_with("HTTP/1.1 200 OK\r\n"));
  EXPECT_TRUE(answer.ends_with("\r\n\r\n" + content));
}

TEST_F(StaticServer, StalledClientsDoNotHoldOthers) {
  StaticWebServerInfo info = start();
  std::vector<int> stalled;
  // Twelve connections that never send anything are open while an ordinary request is made.
  for (int i = 0; i < 12; ++i) stalled.push_back(connect_to(port_of_url(info)));
  EXPECT_EQ(request(info.url, "").body, index_);
  for (int fd : stalled) close(fd);
}

TEST(StaticServerState, DroppingTheStateStopsEveryServer) {
  TempDir dir;
  std::vector<std::pair<int, std::string>> served;
  {
    // Lives only in this block; its destruction at the closing brace is what stops the servers.
    StaticWebServerState state;
    platform::FsScope scope;
    scope.allow_directory(dir.path());
    // Each page holds its folder's path, so the two servers cannot be taken for each other.
    for (const char* name : {"one", "two"}) {
      std::string index = (dir.path() / name).string();
      write_file(dir.path() / name / "index.html", index);
      served.emplace_back(port_of_url(start_static_web_server(state, index, scope)), index);
    }
    // Shows that both servers really answered; without this the check after the block could pass
    // for servers that never ran.
    for (const auto& [port, index] : served) EXPECT_TRUE(serves(port, index)) << port;
  }
  for (const auto& [port, index] : served) EXPECT_FALSE(serves(port, index)) << port;
}

// Only the last extension counts, so a.tar.css is CSS. A name that merely starts with a dot, such
// as .css, has no extension, and unknown ones, .htm among them, fall back to
// application/octet-stream.
TEST(StaticServerContentTypes, ByLowerCasedExtension) {
  struct Case {
    const char* file;
    const char* type;
  } cases[] = {
      {"a.MJS", "application/javascript; charset=utf-8"},
      {"a.cjs", "application/javascript; charset=utf-8"},
      {"a.map", "application/json; charset=utf-8"},
      {"a.woff2", "font/woff2"},
      {"a.wasm", "application/wasm"},
      {"a.htm", "application/octet-stream"},
      {"a.mp3", "application/octet-stream"},
      {"Makefile", "application/octet-stream"},
      {".css", "application/octet-stream"},
      {"a.tar.css", "text/css; charset=utf-8"},
  };
  for (const Case& c : cases) EXPECT_EQ(get_content_type(c.file), c.type) << c.file;
}

}  // namespace
