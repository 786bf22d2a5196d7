/*
 * Calls plugin commands through a TestApp, whose shell records opened URLs, emitted events and
 * destroyed windows instead of acting on a desktop. Each test builds its own app over a temporary
 * directory, so nothing carries over from one to the next. The close tests follow a request from
 * the window plugin to a page listener and back. The inspector is tested apart from the app, over
 * a real loopback connection.
 */
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "platform/plugins/inspector_server.hpp"
#include "platform/plugins/window_plugin.hpp"
#include "plugins_fixture.hpp"

namespace {

using namespace plugins_test;

TEST(AppPlugin, AnswersTheApplicationsFacts) {
  TempDir config;
  TestApp t(config.path);
  EXPECT_EQ(t.call("plugin:app|version").value, "1.3.7");
  EXPECT_EQ(t.call("plugin:app|name").value, "Velmora Zirozed");
  EXPECT_EQ(t.call("plugin:app|identifier").value, t.app->context().identifier);
}

TEST(PathPlugin, PathArithmetic) {
  TempDir config;
  TestApp t(config.path);
  // The work is on the text of the paths; none of them has to exist. Empty parts are skipped, ".."
  // removes the part before it, so "/projects/one" with "../two" and "./x" gives
  // "/projects/two/x", and a later absolute path replaces all that came before.
  struct Case {
    std::string command;
    Json args;
    Json expected;
  } cases[] = {
      {"join", {{"paths", {"/projects/one", "project.db"}}}, "/projects/one/project.db"},
      {"join", {{"paths", {"/projects/one/", "files", "", "a.png"}}}, "/projects/one/files/a.png"},
      {"join", {{"paths", {"/projects/one", "../two", "./x"}}}, "/projects/two/x"},
      {"join", {{"paths", {"/a", "/b"}}}, "/b"},
      {"basename", {{"path", "/a/b/"}}, "b"},
      {"basename", {{"path", "/a/b.png"}}, "b.png"},
      {"dirname", {{"path", "/a/b.png"}}, "/a"},
      {"extname", {{"path", "/a/b.png"}}, "png"},
      {"is_absolute", {{"path", "a/b"}}, false},
      {"normalize", {{"path", "/a/./b/../c"}}, "/a/c"},
  };
  for (const Case& c : cases) {
    auto reply = t.call("plugin:path|" + c.command, c.args);
    EXPECT_TRUE(reply.ok) << c.command << " " << reply.error;
    EXPECT_EQ(reply.value, c.expected) << c.command << " " << c.args.dump();
  }
  // A single string is not taken as a list of one.
  EXPECT_EQ(t.call("plugin:path|join", Json{{"paths", "/a"}}).error,
            "invalid args `paths` for command `plugin:path|join`: invalid type: string, expected a sequence");
}

TEST(OpenerPlugin, OpensOnlyWebUrlsInsideTheUrlScope) {
  TempDir config;
  TestApp t(config.path);
  const auto& scope = t.app->context().opener_url_scope;
  ASSERT_EQ(scope.size(), 5u);
  // The allowed URL is derived from the first scope entry, so the test follows the configuration
  // when the site changes.
  std::string docs = scope[0].substr(0, scope[0].size() - 1);  // "https://<site>/"
  auto opened = t.call("plugin:opener|open_url", Json{{"url", docs + "getting-started?x=1#top"}});
  ASSERT_TRUE(opened.ok) << opened.error;
  ASSERT_EQ(t.shell.opened.size(), 1u);
  EXPECT_EQ(t.shell.opened[0], docs + "getting-started?x=1#top");

  // Keeps everything after the scheme, the path included; the case that needs the bare host cuts
  // it at the first slash.
  std::string host = docs.substr(std::string("https://").size());
  // The scope has to be compared by parts of the URL, not by its beginning: a host that merely
  // starts with the allowed name belongs to someone else.
  std::vector<std::string> refused = {
      "https://elsewhere.example/",
      "file:///etc/passwd",
      "javascript:alert(1)",
      "http://" + host,              // the scope names https
      "https://user@" + host + "x",  // credentials in the URL
      "https://" + host.substr(0, host.find('/')) + ".evil.example/docs/",
      "not a url",
  };
  for (const std::string& url : refused) {
    auto reply = t.call("plugin:opener|open_url", Json{{"url", url}});
    EXPECT_FALSE(reply.ok) << url;
  }
  // The URL is in scope here, so the refusal comes from the named program alone.
  EXPECT_EQ(t.call("plugin:opener|open_url", Json{{"url", docs}, {"with", "/bin/sh"}}).error,
            "opening with a named program is not allowed");
  // Still the one from the allowed call: a refused URL must not reach the shell before its error
  // is returned.
  EXPECT_EQ(t.shell.opened.size(), 1u);
}

TEST(CloseRequest, APageListenerDecidesOtherwiseTheWindowIsDestroyed) {
  TempDir config;
  TestApp t(config.path);
  const std::string event = platform::plugins::close_requested_event;

  // Nobody listens: a close destroys the window at once.
  EXPECT_FALSE(platform::plugins::request_close(*t.app));
  ASSERT_TRUE(t.call("plugin:window|close").ok);
  EXPECT_EQ(t.shell.destroyed, 1);

  // A listener gets the request and the window stays until the page destroys it.
  auto id = t.call("plugin:event|listen", Json{{"event", event}, {"handler", 7}});
  ASSERT_TRUE(id.ok) << id.error;
  ASSERT_TRUE(t.call("plugin:window|close").ok);
  EXPECT_EQ(t.shell.destroyed, 1);
  ASSERT_EQ(t.shell.recorded_events().size(), 1u);
  EXPECT_EQ(t.shell.recorded_events()[0]["event"], event);
  ASSERT_TRUE(t.call("plugin:window|destroy").ok);
  // Destroy does not ask the page, although its listener is still registered; otherwise the page
  // could not finish a close it had accepted.
  EXPECT_EQ(t.shell.destroyed, 2);

  // After unlisten the window closes without asking.
  ASSERT_TRUE(t.call("plugin:event|unlisten", Json{{"event", event}, {"eventId", id.value}}).ok);
  EXPECT_FALSE(platform::plugins::request_close(*t.app));
}

TEST(EventPlugin, EmitsToThePageAndChecksNames) {
  TempDir config;
  TestApp t(config.path);
  ASSERT_TRUE(t.call("plugin:event|emit", Json{{"event", "project:saved"}, {"payload", {{"id", 1}}}}).ok);
  auto events = t.shell.recorded_events();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0], (Json{{"event", "project:saved"}, {"payload", {{"id", 1}}}}));
  // Names with a space, a quote or a parenthesis are refused, as is the empty one.
  for (std::string bad : {"", "a b", "x\");alert(1);//"})
    EXPECT_FALSE(t.call("plugin:event|listen", Json{{"event", bad}}).ok) << bad;
}

TEST(Grants, UngrantedCommandsAreRefusedWithTheAclText) {
  TempDir config;
  TestApp t(config.path);
  EXPECT_EQ(t.call("plugin:process|exit").error, "Command plugin:process|exit not allowed by ACL");
  // This command is granted, so the call passes the ACL and is stopped by the path scope, with a
  // different text.
  EXPECT_EQ(t.call("plugin:fs|exists", Json{{"path", "/"}}, {}, {}).error, "forbidden path: /");
}

// Reads until the server closes the connection, so it needs a server that does so after one
// response. A failed connection gives an empty string, which the inspector test uses as the sign
// of a stopped server.
std::string http_get(std::uint16_t port) {
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    ::close(fd);
    return {};
  }
  std::string request = "GET / HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
  ::send(fd, request.data(), request.size(), 0);
  std::string response;
  char buffer[4096];
  ssize_t n;
  while ((n = ::recv(fd, buffer, sizeof buffer, 0)) > 0) response.append(buffer, static_cast<size_t>(n));
  ::close(fd);
  return response;
}

TEST(Inspector, ServesTheTraceSpansOnLoopback) {
  // Two servers at once force the second to look for another port.
  platform::plugins::InspectorServer first, second;
  first.start();
  second.start();  // the preferred port is taken by now: the next free one from 1025 up
  EXPECT_NE(first.port(), second.port());
  EXPECT_GE(second.port(), 1025);
  first.record({1, 0, "handle", "list_static_web_servers", "sync", 10, 20});
  first.record({2, 1, "run", "create_distribution_zip_streamed", "async", 11, 30});
  std::string response = http_get(first.port());
  ASSERT_TRUE(response.starts_with("HTTP/1.1 200")) << response;
  // The body starts four characters after the blank line's position, past the two line ends.
  Json spans = Json::parse(response.substr(response.find("\r\n\r\n") + 4))["spans"];
  ASSERT_EQ(spans.size(), 2u);
  EXPECT_EQ(spans[0]["name"], "list_static_web_servers");
  EXPECT_EQ(spans[0]["mode"], "sync");
  EXPECT_EQ(spans[0]["kind"], "handle");
  // The first span was recorded with parent 0, which stands for none and is left out of the JSON.
  EXPECT_FALSE(spans[0].contains("parent"));
  EXPECT_EQ(spans[1]["mode"], "async");
  EXPECT_EQ(spans[1]["kind"], "run");
  EXPECT_EQ(spans[1]["parent"], 1);
  EXPECT_EQ(spans[1]["start"], 11);
  EXPECT_EQ(spans[1]["end"], 30);
  first.stop();
  EXPECT_EQ(http_get(first.port()), "");
}

}  // namespace
