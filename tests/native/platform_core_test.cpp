/*
 * Drives the assembled application's start-up parts from outside: commands are sent through the
 * app's pipeline, and their replies, error texts and trace spans are compared with exact values.
 * Most pipeline tests build an app with make_app and send commands through Caller, which hands
 * back the reply as a plain value. The rest check pieces on their own: repeated JSON keys, grants,
 * plugin order, the window and content policy, embedded pages and tasks posted to the main loop.
 * Expected texts are written out in full, so a change of wording in the pipeline shows up here as
 * a failure.
 */
#include <glib.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <future>
#include <mutex>
#include <thread>

#include "platform/app.hpp"
#include "platform/assets.hpp"
#include "platform/json_repeats.hpp"
#include "platform/main_loop.hpp"
#include "src/app_context.hpp"
#include "src/dispatcher.hpp"
#include "src/lib.hpp"
#include "src/serving/static_web_server.hpp"

namespace {

using platform::Invoke;
using platform::InvokeReply;
using platform::Json;

// Runs one command through the real pipeline and returns its reply (sync commands answer at once).
struct Caller {
  // Borrowed, not owned: the app has to outlive the Caller.
  platform::App& app;
  // The responder writes into a local by reference, so this fits only commands that answer before
  // invoke returns. An asynchronous command needs its own promise, as the export has in the
  // tracing test.
  InvokeReply call(const std::string& command, Json args = Json::object()) {
    // Starts as a failure with a text of its own, so a command that answers nothing is told apart
    // from one that was refused.
    InvokeReply reply{false, nullptr, "no reply", std::nullopt};
    app.invoke(Invoke(command, std::move(args), "main", [&](InvokeReply r) { reply = std::move(r); }));
    return reply;
  }
};

// Uses the same configuration and context functions as the application, so the handlers, managed
// state and grants under test are the configured ones. Setup is not run here; a test that needs it
// calls it.
std::unique_ptr<platform::App> make_app() {
  return std::make_unique<platform::App>(app_lib::configure(), app_lib::build_app_context(),
                                         std::filesystem::temp_directory_path());
}

// The cases follow the order of the checks. Names are matched exactly, so a capital S or a missing
// final s is already unknown. A plugin name is refused by the grants even when no such plugin
// exists, hence the ACL text for "plugin:nothing|here" and not "not found". A null argument counts
// as a missing key, while a value of the wrong type is named together with the type that was
// expected.
TEST(CommandPipeline, RejectsWithTheFrameworkTexts) {
  auto app = make_app();
  Caller caller{*app};
  struct Case {
    std::string command;
    Json args;
    std::string error;
  } cases[] = {
      {"nope", Json::object(), "Command nope not found"},
      {"Stop_static_web_server", Json::object(), "Command Stop_static_web_server not found"},
      {"list_static_web_server", Json::object(), "Command list_static_web_server not found"},
      {"plugin:process|exit", Json::object(), "Command plugin:process|exit not allowed by ACL"},
      {"plugin:nothing|here", Json::object(), "Command plugin:nothing|here not allowed by ACL"},
      {"stop_static_web_server", Json::object(),
       "command stop_static_web_server missing required key serverId"},
      {"stop_static_web_server", Json{{"serverId", nullptr}},
       "command stop_static_web_server missing required key serverId"},
      {"stop_static_web_server", Json{{"serverId", 5}},
       "invalid args `serverId` for command `stop_static_web_server`: invalid type: number, expected a "
       "string"},
      {"start_static_web_server", Json{{"rootPath", true}},
       "invalid args `rootPath` for command `start_static_web_server`: invalid type: boolean, expected a "
       "string"},
  };
  // The command is added to each message because the table shares one loop; without it a failure
  // would not tell which case broke.
  for (const Case& c : cases) {
    InvokeReply reply = caller.call(c.command, c.args);
    EXPECT_FALSE(reply.ok) << c.command;
    EXPECT_EQ(reply.error, c.error) << c.command;
  }
}

// The builder gets the handler but no managed state, so each command fails once it asks for its
// state.
TEST(CommandPipeline, StateMissingIsReportedAfterTheArgument) {
  platform::Builder builder;
  builder.invoke_handler(app_lib::handle_invoke);
  platform::App app(std::move(builder), app_lib::build_app_context(), std::filesystem::temp_directory_path());
  Caller caller{app};
  // Both the key and the state are absent here, and the key is reported: arguments are read first.
  EXPECT_EQ(caller.call("stop_static_web_server", Json::object()).error,
            "command stop_static_web_server missing required key serverId");
  // With the argument present, the same command gets as far as the state and fails there.
  EXPECT_EQ(
      caller.call("stop_static_web_server", Json{{"serverId", "1"}}).error,
      "state not managed for field `state` on command `stop_static_web_server`. You must call `.manage()` "
      "before using this command");
  // This command is called without arguments and still reports the state, so no argument check
  // stands in front of it.
  EXPECT_EQ(caller.call("get_project_media_server_origin").error,
            "state not managed for field `state` on command `get_project_media_server_origin`. You must call "
            "`.manage()` before using this command");
}

// Each handled request gives a span for its handling and one for its run inside it; a request that is not
// handled gives none. The export's run ends on the async runtime, after its handling.
TEST(CommandPipeline, EveryHandledRequestIsTracedWithItsHandlingAndItsRun) {
  auto app = make_app();
  // Guards spans, which the sink may fill from the async runtime's thread while the test thread
  // waits.
  std::mutex mutex;
  std::condition_variable recorded;
  std::vector<platform::TraceSpan> spans;
  // The sink holds references to the test's locals, so the test must not go on to its checks
  // before the last expected span is in.
  app->set_trace_sink([&](const platform::TraceSpan& span) {
    std::lock_guard lock(mutex);
    spans.push_back(span);
    recorded.notify_all();
  });
  ASSERT_TRUE(app->tracing());
  Caller caller{*app};
  caller.call("get_project_media_server_origin");
  caller.call("stop_static_web_server", Json::object());  // refused while its argument is read: still run
  caller.call("nope");
  caller.call("plugin:process|exit");
  caller.call("plugin:app|version");
  // The export answers later and from elsewhere, so Caller cannot be used; the promise blocks the
  // test until the reply is there.
  std::promise<void> answered;
  app->invoke(Invoke("create_distribution_zip_streamed", Json::object(), "main",
                     [&](InvokeReply) { answered.set_value(); }));
  answered.get_future().wait();
  std::unique_lock lock(mutex);
  // Seven is two spans each for the origin, the stop and the export, plus one for the plugin
  // command; the unknown and the ungranted command add nothing. Waiting for the reply alone is not
  // enough, because the export's run span can be recorded after it. The lock stays held
  // afterwards, so the checks below read a list that cannot change.
  recorded.wait(lock, [&] { return spans.size() == 7; });

  // The first five spans have a fixed order because these commands are synchronous. The run comes
  // before its handling since it ends first, being inside it. The plugin command has a handling
  // but no run.
  struct Expected {
    const char* kind;
    const char* name;
    const char* mode;
  } expected[] = {
      {"run", "get_project_media_server_origin", "sync"},
      {"handle", "get_project_media_server_origin", "sync"},
      {"run", "stop_static_web_server", "sync"},
      {"handle", "stop_static_web_server", "sync"},
      {"handle", "plugin:app|version", "sync"},
  };
  for (size_t i = 0; i < std::size(expected); ++i) {
    EXPECT_EQ(spans[i].kind, expected[i].kind) << i;
    EXPECT_EQ(spans[i].name, expected[i].name) << i;
    EXPECT_EQ(spans[i].mode, expected[i].mode) << i;
    EXPECT_LE(spans[i].start_us, spans[i].end_us) << i;
  }
  // Indices 0 and 2 are the runs and each is followed by its handling at run + 1. The run names
  // that span as parent and its times lie within the parent's.
  for (size_t run : {0, 2}) {
    EXPECT_EQ(spans[run].parent, spans[run + 1].id);
    EXPECT_GE(spans[run].start_us, spans[run + 1].start_us);
    EXPECT_LE(spans[run].end_us, spans[run + 1].end_us);
  }
  // The task may end before its handler returns: the export's two spans come in either order.
  auto handling =
      std::find_if(spans.begin() + 5, spans.end(), [](auto& span) { return span.kind == "handle"; });
  // The search starts at index 5, past the five synchronous spans, so it can find only the
  // export's.
  auto run = std::find_if(spans.begin() + 5, spans.end(), [](auto& span) { return span.kind == "run"; });
  ASSERT_TRUE(handling != spans.end() && run != spans.end());
  for (auto span : {handling, run}) {
    EXPECT_EQ(span->name, "create_distribution_zip_streamed");
    EXPECT_EQ(span->mode, "async");
  }
  // The end times are not compared here: an asynchronous run may outlast the handling that is its
  // parent.
  EXPECT_EQ(run->parent, handling->id);
  // A plugin command's mode can be asked for without running it.
  EXPECT_EQ(app->plugin("sql")->mode("select"), "async");
}

// Only debug builds collect spans: the developer inspector sets the sink there and nowhere else.
TEST(CommandPipeline, TheInspectorCollectsSpansInDebugBuildsOnly) {
  // The sink is set during setup, not by building the app, so setup has to come before the check.
  auto app = make_app();
  app->setup();
#ifdef NDEBUG
  EXPECT_FALSE(app->tracing());
#else
  EXPECT_TRUE(app->tracing());
#endif
  // Leaving the app takes the sink away again in either kind of build.
  app->exit();
  EXPECT_FALSE(app->tracing());
}

// Where a text repeats a key, as pointers into the parsed value; the value keeps the last of them.
TEST(JsonRepeats, AreNotedAsPointersInTheOrderMet) {
  // Pointers escape a slash in a key as ~1 and a tilde as ~0, so the key "~" inside "a/b" at index
  // 1 becomes "/1/a~1b/~0". In the last text "o" is noted when it is met again, then the "a"
  // repeated inside the second "o". The outer "a" is no repeat, as the others belong to inner
  // objects.
  struct Case {
    const char* text;
    std::vector<std::string> repeated;
  } cases[] = {
      {R"({"a":1,"b":2})", {}},
      {R"({"a":1,"a":2})", {"/a"}},
      {R"({"assets":[{"id":"x"},{"id":"y","path":"p","id":"z"}]})", {"/assets/1/id"}},
      {R"([[1,{"k":1}],{"a/b":{"~":1,"~":2}}])", {"/1/a~1b/~0"}},
      {R"({"o":{"a":1},"o":{"a":2,"a":3},"a":0})", {"/o", "/o/a"}},
  };
  for (const Case& c : cases) {
    platform::ParsedJson parsed = platform::parse_noting_repeats(c.text);
    EXPECT_EQ(parsed.repeated_keys, c.repeated) << c.text;
  }
  EXPECT_EQ(platform::parse_noting_repeats(R"({"a":1,"a":2})").value, Json::parse(R"({"a":2})"));
  // The prefix is cut off and must end at a whole key: "/argsx/a" merely begins with the same
  // letters, and "/args" itself has nothing below it, so both drop out.
  EXPECT_EQ(platform::repeats_under({"/args/assets/0/id", "/argsx/a", "/args"}, "/args"),
            std::vector<std::string>{"/assets/0/id"});
  // Noting repeats does not soften the parser: text that breaks off still throws.
  EXPECT_THROW(platform::parse_noting_repeats("{\"a\":"), Json::parse_error);
}

// Null, when the server cannot bind, is tested through the host with binding made to fail.
TEST(CommandPipeline, MediaOriginIsTheLoopbackServer) {
  auto app = make_app();
  InvokeReply reply = Caller{*app}.call("get_project_media_server_origin");
  ASSERT_TRUE(reply.ok) << reply.error;
  ASSERT_TRUE(reply.value.is_string()) << reply.value;
  // Just the start is compared, because the port after the colon is not fixed by the test.
  EXPECT_TRUE(reply.value.get<std::string>().starts_with("http://127.0.0.1:")) << reply.value;
}

// A page call to a plugin command without a grant is refused, so removing one of these pairs would
// break a feature at run time and not at build time.
TEST(Grants, EveryWebCommandIsGrantedAndExitIsNot) {
  platform::Acl acl(app_lib::build_app_context().grants);
  const std::pair<const char*, const char*> granted[] = {
      {"path", "join"},       {"fs", "exists"},
      {"fs", "read_dir"},     {"fs", "mkdir"},
      {"fs", "write_file"},   {"dialog", "open"},
      {"dialog", "save"},     {"sql", "load"},
      {"sql", "execute"},     {"sql", "execute_batch"},
      {"sql", "select"},      {"sql", "close"},
      {"updater", "check"},   {"updater", "download_and_install"},
      {"process", "restart"}, {"app", "version"},
      {"opener", "open_url"}, {"window", "close"},
      {"window", "destroy"},  {"event", "listen"},
      {"event", "unlisten"},  {"fs", "remove"},
  };
  for (auto [plugin, command] : granted)
    EXPECT_TRUE(acl.allows("main", plugin, command)) << plugin << command;
  EXPECT_FALSE(acl.allows("main", "process", "exit"));
  // Grants belong to a window label: what "main" may do does not carry over to another.
  EXPECT_FALSE(acl.allows("other", "sql", "load"));
  // The platform's 123 grants and the three commands of the account session's credential store.
  EXPECT_EQ(app_lib::build_app_context().grants.size(), 126u);
  for (const char* command : {"get_session", "set_session", "delete_session"})
    EXPECT_TRUE(acl.allows("main", "credentials", command)) << command;
}

// The prefix is matched with its case, the bar is required, and neither the plugin nor the command
// may be empty.
TEST(Grants, PluginCommandNamesSplitOnlyInTheirOwnForm) {
  struct Case {
    const char* name;
    bool plugin;
  } cases[] = {{"plugin:sql|load", true}, {"plugin:sql|", false}, {"plugin:|load", false},
               {"plugin:sql", false},     {"sql|load", false},    {"Plugin:sql|load", false}};
  for (const Case& c : cases)
    EXPECT_EQ(platform::parse_plugin_command(c.name).has_value(), c.plugin) << c.name;
}

TEST(StartUp, PluginsAreAddedInTheirOrder) {
  // ElementsAre compares positions too, so a plugin moved to another place fails as surely as a
  // missing one.
  EXPECT_THAT(app_lib::configure().plugin_names(),
              testing::ElementsAre("app", "event", "path", "window", "opener", "sql", "fs", "dialog",
                                   "inspector", "updater", "process", "persisted-scope", "credentials"));
  EXPECT_TRUE(app_lib::configure().has_scheme("project-file"));
}

// The first registration happens in the test process and must succeed. The second runs in the
// child process that EXPECT_EXIT starts, so its exit with code 101 does not end the test run.
TEST(StartUpDeathTest, SecondStateOfOneTypeStops) {
  platform::Builder builder;
  app_lib::manage_or_stop(builder, std::make_shared<app_lib::static_web_server::StaticWebServerState>());
  EXPECT_EXIT(
      app_lib::manage_or_stop(builder, std::make_shared<app_lib::static_web_server::StaticWebServerState>()),
      testing::ExitedWithCode(101),
      "state for type 'app_lib::static_web_server::StaticWebServerState' is already being managed");
}

TEST(Context, WindowAndPolicy) {
  platform::AppContext context = app_lib::build_app_context();
  EXPECT_EQ(context.product_name, "Velmora Zirozed");
  EXPECT_EQ(context.version, "1.3.7");
  EXPECT_EQ(context.window.label, "main");
  EXPECT_EQ(context.window.title, "Velmora Zirozed");
  EXPECT_EQ(context.window.start_page, "index.html");
  EXPECT_EQ(context.window.width, 800);
  EXPECT_EQ(context.window.height, 600);
  // The header is built without inline script hashes, which leaves the configured sources to
  // compare.
  std::string csp = platform::csp_header(context.csp, {});
  EXPECT_THAT(csp, testing::HasSubstr("media-src 'self' http://127.0.0.1:* asset:"));
  EXPECT_THAT(csp, testing::HasSubstr("font-src 'self' asset: http://asset.localhost blob:"));
  // The loopback server is a source for media and must not slip into the fonts' list as well.
  EXPECT_THAT(csp, testing::Not(testing::HasSubstr("font-src 'self' http://127.0.0.1")));
}

TEST(EmbeddedAssets, PagePathsFallBackToTheStartPage) {
  platform::AppContext context = app_lib::build_app_context();
  platform::AssetServer server(context);
  // Serves as the reference copy; the title is asserted first so that the comparisons below cannot
  // pass on two equal but wrong pages.
  std::string start = server.serve("/index.html").bytes;
  ASSERT_THAT(start, testing::HasSubstr("<title>Velmora Zirozed</title>"));
  // These are routes the page resolves itself, so they get the start page's bytes, the empty path
  // included.
  for (const char* path : {"/", "/project/images", "/project/releases/versions", ""}) {
    platform::ServedAsset asset = server.serve(path);
    EXPECT_EQ(asset.mime, "text/html") << path;
    EXPECT_EQ(asset.bytes, start) << path;
  }
  // A missing file is never the start page: an export would store it as the player's script.
  for (const char* path : {"/no/such/file.js", "/bundle/missing", "/templates/x/none.json", "/favicon.ico"}) {
    platform::ServedAsset asset = server.serve(path);
    EXPECT_EQ(asset.status, 404) << path;
    EXPECT_EQ(asset.mime, "text/plain") << path;
  }
  // A file that exists keeps its own type, which shows the 404 cases above are not caused by
  // serving scripts at all.
  platform::ServedAsset script = server.serve("/public/main.js");
  EXPECT_EQ(script.mime, "text/javascript");
  EXPECT_FALSE(script.bytes.empty());
}

TEST(EmbeddedAssets, InlineScriptsAreAdmittedByHash) {
  // One hash is expected from two tags: a script with a src has no inline text to admit. The hash
  // covers exactly the characters between the tags, so an added space would change it.
  auto hashes = platform::inline_script_hashes("<script>alert(1)</script><script src=\"/a.js\"></script>");
  ASSERT_EQ(hashes.size(), 1u);
  // printf 'alert(1)' | openssl dgst -sha256 -binary | base64
  EXPECT_EQ(hashes[0], "sha256-bhHHL3z2vDgxUt0W3dWQOrprscmda2Y5pLsLg4GF+pI=");
}

}  // namespace

namespace {

// Answers like a transport does: the reply is turned into JSON text, which throws for text that is not UTF-8.
InvokeReply answer(const std::function<void(const Invoke&)>& respond) {
  // The reply is stored only after dump has succeeded. If dump throws, both locals keep their
  // starting values, and an answer that was never sent is seen as empty text below.
  InvokeReply reply{false, nullptr, "no reply", std::nullopt};
  std::string sent;
  Invoke invoke("cmd", Json::object(), "main", [&](InvokeReply r) {
    sent = Json{{"ok", r.ok}, {"value", r.value}, {"error", r.error}}.dump();
    reply = std::move(r);
  });
  respond(invoke);
  EXPECT_FALSE(sent.empty());
  return reply;
}

TEST(InvokeReplies, TextThatIsNotUtf8IsRefusedNeverLeftPending) {
  // The error quotes the first offending string with its bad byte in hex, whether it is a value, a
  // key or nested in an array. A lone \xC3 is bad because it opens a two-byte character that does
  // not follow. A NUL is valid text and passes, but needs the explicit length, as a plain C string
  // would end there.
  const std::string prefix = "the reply of cmd holds text that is not valid UTF-8: ";
  struct Case {
    Json value;
    std::string error;  // empty: resolved with the value
  } cases[] = {
      {Json("name\xff.png"), prefix + "\"name\\xFF.png\""},
      {Json{{"ok", 1}, {"k\xfe", 2}}, prefix + "\"k\\xFE\""},
      {Json::array({"fine", Json{{"path", "x\xc3"}}}), prefix + "\"x\\xC3\""},
      {Json(std::string("nul \0 and \xc3\xa9", 10)), ""},
  };
  for (const Case& c : cases) {
    InvokeReply reply = answer([&](const Invoke& invoke) { invoke.resolve(c.value); });
    EXPECT_EQ(reply.ok, c.error.empty()) << c.error;
    EXPECT_EQ(reply.error, c.error);
    if (c.error.empty()) {
      EXPECT_EQ(reply.value, c.value);
    }
  }
  // A rejection is an error already, so its text is kept without the prefix and just the bad byte
  // is spelled out.
  InvokeReply rejected = answer([](const Invoke& invoke) { invoke.reject("cannot open /x/\xff: gone"); });
  EXPECT_EQ(rejected.error, "cannot open /x/\\xFF: gone");
}

}  // namespace

// A task posted from another thread before any thread runs the loop waits for the loop; it is never run in
// place on the posting thread.
TEST(MainLoop, TasksPostedBeforeTheLoopRunsWaitForTheLoopThread) {
  // A default id stands for no thread, which lets the test tell "not run yet" from "run on the
  // wrong thread".
  std::thread::id ran_on;
  std::thread poster([&] { platform::post_to_main_loop([&] { ran_on = std::this_thread::get_id(); }); });
  // Joining first makes the read of ran_on free of a race, even if the task had been run in place.
  poster.join();
  EXPECT_EQ(ran_on, std::thread::id());
  // This thread takes the loop's part: FALSE keeps an iteration from blocking, so the drain ends
  // once nothing is ready.
  while (g_main_context_iteration(nullptr, FALSE)) {
  }
  EXPECT_EQ(ran_on, std::this_thread::get_id());
}
