/*
 * Tests the SQL bridge from the JSON command a page sends down to the SQLite file on disk. Some
 * tests go through call(), which sends a command through the application's invoke pipeline and
 * blocks for the reply. Others call the command functions directly with the pools and migration
 * lists fetched from the application state, so that errors arrive as exceptions. Both routes work
 * on the same DbInstances, keyed by the database string, and a database has to be loaded, or
 * preloaded at setup, before statements can use it. The SqlBridge fixture gives each test its own
 * folder and application; tests about migrations build further applications over that folder.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <future>
#include <map>
#include <string>

#include "platform/app.hpp"
#include "plugins/sql/commands.hpp"
#include "plugins/sql/error.hpp"
#include "plugins/sql/wrapper.hpp"
#include "src/app_context.hpp"
#include "src/lib.hpp"

namespace {

namespace fs = std::filesystem;
using platform::Json;
namespace commands = plugins::sql::commands;

// A marker needs the type string "bytes" and a data array made only of integers from 0 to 255. Key
// order and extra keys do not matter, while 1.0 and 1e0 are refused because they are written as
// floating point numbers, even though their value is whole. Ordinary JSON must come back as no
// value, not as an error.
TEST(BytesMarker, IsRecognisedOnlyInItsExactForm) {
  struct Case {
    const char* json;
    bool marker;
    // Compared only when the value decodes, so the refused cases leave it empty.
    std::vector<std::uint8_t> bytes;
  } cases[] = {
      {R"({"__velmora_sql_type":"bytes","data":[0,255]})", true, {0, 255}},
      {R"({"__velmora_sql_type":"bytes","data":[]})", true, {}},
      {R"({"data":[7],"other":1,"__velmora_sql_type":"bytes"})", true, {7}},
      {R"({"__velmora_sql_type":"bytes","data":[1.0]})", false, {}},
      {R"({"__velmora_sql_type":"bytes","data":[1e0]})", false, {}},
      {R"({"__velmora_sql_type":"bytes","data":[256]})", false, {}},
      {R"({"__velmora_sql_type":"bytes","data":[-1]})", false, {}},
      {R"({"__velmora_sql_type":"bytes","data":[18446744073709551615]})", false, {}},
      {R"({"__velmora_sql_type":"bytes","data":["1"]})", false, {}},
      {R"({"__velmora_sql_type":"bytes","data":{"0":1}})", false, {}},
      {R"({"__velmora_sql_type":"bytes"})", false, {}},
      {R"({"__velmora_sql_type":"Bytes","data":[1]})", false, {}},
      {R"({"__velmora_sql_type":["bytes"],"data":[1]})", false, {}},
      {R"([0,255])", false, {}},
  };
  for (const Case& c : cases) {
    auto bytes = plugins::sql::decode_bytes_value(Json::parse(c.json));
    EXPECT_EQ(bytes.has_value(), c.marker) << c.json;
    if (bytes) {
      // Kept apart from the has_value() check because an empty blob is a valid marker: {} with
      // marker true differs from no value at all.
      EXPECT_EQ(*bytes, c.bytes) << c.json;
    }
  }
}

// Runs a bridge command through the whole pipeline and waits for its reply.
platform::InvokeReply call(platform::App& app, const std::string& command, Json args) {
  // The callback holds a reference to this local promise. That is sound because the function does
  // not return before get() has seen the reply. A command that never replies would hang the test
  // here.
  std::promise<platform::InvokeReply> reply;
  app.invoke(platform::Invoke("plugin:sql|" + command, std::move(args), "main",
                              [&reply](platform::InvokeReply r) { reply.set_value(std::move(r)); }));
  return reply.get_future().get();
}

// Returns the reply untouched, for tests that expect a refusal or compare the exact text.
platform::InvokeReply select_reply(platform::App& app, const std::string& db, const std::string& query) {
  return call(app, "select", {{"db", db}, {"query", query}, {"values", Json::array()}});
}

// Rows may arrive as ready-made JSON text or as a JSON value; both end up as Json here. The ok
// flag is not looked at, so use select_reply() where a failure is expected.
Json select_rows(platform::App& app, const std::string& db, const std::string& query) {
  platform::InvokeReply reply = select_reply(app, db, query);
  return reply.value_text ? Json::parse(*reply.value_text) : reply.value;
}

// Skips the invoke pipeline and calls the command itself, which answers with JSON text. A failure
// leaves here as an exception.
Json selected(plugins::sql::DbInstances& instances, const std::string& db, const std::string& query,
              const Json& values) {
  return Json::parse(commands::select(instances, db, query, values));
}

// A real application core over a temporary configuration folder, with the bridge set up.
class SqlBridge : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test name keep tests that run at the same time in separate processes
    // out of each other's files.
    dir_ = fs::temp_directory_path() / ("vlm-sql-" + std::to_string(::getpid()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // A crashed earlier run with the same process id may have left files behind, and an old
    // database would make CREATE TABLE fail.
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "picked");
    app_ =
        std::make_unique<platform::App>(app_lib::configure(), app_lib::build_app_context(), dir_ / "config");
    app_->fs_scope().allow_directory(dir_ / "picked");
    app_->setup();
    instances_ = app_->states().try_get<plugins::sql::DbInstances>();
    migrations_ = app_->states().try_get<plugins::sql::Migrations>();
  }
  void TearDown() override {
    // The application goes before its folder, so it is not still running over files that are being
    // deleted.
    app_.reset();
    fs::remove_all(dir_);
  }

  fs::path dir_;
  std::unique_ptr<platform::App> app_;
  // Shared with the application state, so a test sees the very pools the bridge works on, even
  // after exit().
  std::shared_ptr<plugins::sql::DbInstances> instances_;
  std::shared_ptr<plugins::sql::Migrations> migrations_;
};

// After exit the pool's entry stays under its name but answers with an error, and the write-ahead
// log is gone: SQLite folds it into the database and deletes it when the last connection closes
// cleanly.
TEST_F(SqlBridge, ExitClosesEveryPoolKeepsTheNamesAndCheckpointsTheLog) {
  const std::string db = "sqlite:app.db";
  ASSERT_TRUE(call(*app_, "load", {{"db", db}}).ok);
  for (const char* query : {"PRAGMA journal_mode = WAL", "CREATE TABLE t (v)", "INSERT INTO t VALUES (1)"}) {
    ASSERT_TRUE(call(*app_, "execute", {{"db", db}, {"query", query}, {"values", Json::array()}}).ok)
        << query;
  }
  // Without this check the later absence of the log would prove nothing, since it might never have
  // existed.
  ASSERT_TRUE(fs::exists(dir_ / "config" / "app.db-wal"));
  app_->exit();
  EXPECT_FALSE(fs::exists(dir_ / "config" / "app.db-wal"));
  ASSERT_EQ(instances_->pools.count(db), 1u);
  try {
    instances_->pools.at(db)->select("SELECT 1", Json::array());
    // FAIL() records a failure and returns; it does not throw, so the catch below cannot swallow
    // it.
    FAIL() << "a closed pool answered";
  } catch (const plugins::sql::error::Error& failure) {
    EXPECT_EQ(failure.text(), "attempted to acquire a connection on a closed pool");
  }
}

// Writes a database file holding table t with the one value `v`, outside the bridge.
void write_database(const fs::path& file, const std::string& v) {
  // The file must not hold a table t yet, and `v` goes into the SQL as it is, so it must not
  // contain a single quote.
  sqlite3* db = nullptr;
  // A fatal assertion in a helper returns from the helper only; the calling test goes on.
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  std::string sql = "CREATE TABLE t (v); INSERT INTO t VALUES ('" + v + "')";
  // EXPECT rather than ASSERT, so that the connection is closed even when the statement fails.
  EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(db);
}

// An idle connection is tested before it is handed out: one whose file was replaced would read the old,
// unlinked file and lose every write with it, so it is dropped and a new connection opens the file now at the
// path. A deleted file is not made again, empty.
TEST_F(SqlBridge, AnIdleConnectionIsTestedAndADeadOneReplaced) {
  const std::string db = "sqlite:swap.db";
  const fs::path file = dir_ / "config" / "swap.db";
  ASSERT_TRUE(call(*app_, "load", {{"db", db}}).ok);
  const char* create = "CREATE TABLE t (v); INSERT INTO t VALUES ('old')";
  ASSERT_TRUE(call(*app_, "execute", {{"db", db}, {"query", create}, {"values", Json::array()}}).ok);

  // The new file is finished and closed next to the target first. The rename then swaps it in as
  // one step, while the pool's idle connection still has the old, now unlinked file open.
  write_database(dir_ / "config" / "next.db", "new");
  fs::rename(dir_ / "config" / "next.db", file);
  EXPECT_EQ(select_rows(*app_, db, "SELECT v FROM t"), Json::parse(R"([{"v":"new"}])"));
  const char* insert = "INSERT INTO t VALUES ('kept')";
  ASSERT_TRUE(call(*app_, "execute", {{"db", db}, {"query", insert}, {"values", Json::array()}}).ok);
  // Reading both values back shows that the insert reached the file now at the path and not the
  // unlinked one.
  EXPECT_EQ(select_rows(*app_, db, "SELECT v FROM t ORDER BY rowid"),
            Json::parse(R"([{"v":"new"},{"v":"kept"}])"));

  fs::remove(file);
  platform::InvokeReply gone = select_reply(*app_, db, "SELECT v FROM t");
  EXPECT_FALSE(gone.ok);
  // 1032 is SQLite's extended code READONLY_DBMOVED, 8 + 4 * 256.
  EXPECT_EQ(gone.error, "error returned from database: (code: 1032) the database file was moved or deleted");
  EXPECT_FALSE(fs::exists(file));
}

// Each row is an array with the values for one run of the statement, here a single value for the
// one placeholder.
Json batch_args(const std::string& db, Json rows) {
  return {{"db", db}, {"query", "INSERT INTO t (v) VALUES (?)"}, {"rows", std::move(rows)}};
}

// A batch runs its statement once per row in one transaction: its own, undone whole by a failing row, or
// the one the page already began, which it leaves open.
TEST_F(SqlBridge, BatchesRunInOneTransaction) {
  const std::string db = "sqlite:batch.db";
  ASSERT_TRUE(call(*app_, "load", {{"db", db}}).ok);
  const char* create = "CREATE TABLE t (id INTEGER PRIMARY KEY, v TEXT NOT NULL)";
  ASSERT_TRUE(call(*app_, "execute", {{"db", db}, {"query", create}, {"values", Json::array()}}).ok);

  platform::InvokeReply stored =
      call(*app_, "execute_batch", batch_args(db, Json::parse(R"([["a"], ["b"]])")));
  ASSERT_TRUE(stored.ok) << stored.error;
  // One pair per row: rows changed, then the last inserted row id. "a" gets id 1 and "b" id 2.
  EXPECT_EQ(stored.value, Json::parse("[[1, 1], [1, 2]]"));

  // "c" is valid and is stored first; the null then breaks NOT NULL. Only "a" and "b" may remain,
  // so "c" must have been undone too.
  platform::InvokeReply failed =
      call(*app_, "execute_batch", batch_args(db, Json::parse(R"([["c"], [null]])")));
  EXPECT_FALSE(failed.ok);
  EXPECT_NE(failed.error.find("NOT NULL"), std::string::npos) << failed.error;
  EXPECT_EQ(select_rows(*app_, db, "SELECT v FROM t ORDER BY id"), Json::parse(R"([{"v":"a"},{"v":"b"}])"));

  auto execute = [&](const char* query) {
    return call(*app_, "execute", {{"db", db}, {"query", query}, {"values", Json::array()}}).ok;
  };
  ASSERT_TRUE(execute("BEGIN IMMEDIATE"));
  // If the batch committed the page's transaction, ROLLBACK would have nothing to undo and the
  // count would be 3 instead of 2.
  ASSERT_TRUE(call(*app_, "execute_batch", batch_args(db, Json::parse(R"([["d"]])"))).ok);
  ASSERT_TRUE(execute("ROLLBACK"));
  EXPECT_EQ(select_rows(*app_, db, "SELECT COUNT(*) AS n FROM t"), Json::parse(R"([{"n":2}])"));

  // Two wrong shapes: rows that are no array at all, and a list whose second row is a bare string.
  for (const char* rows : {R"("x")", R"([["a"], "b"])"}) {
    platform::InvokeReply refused = call(*app_, "execute_batch", batch_args(db, Json::parse(rows)));
    EXPECT_FALSE(refused.ok) << rows;
    EXPECT_NE(refused.error.find("expected a sequence"), std::string::npos) << refused.error;
  }
}

// The select answer is written as text straight from the columns; it stays the same bytes as the compact
// dump of the rows as objects.
TEST_F(SqlBridge, SelectAnswersEveryValueKindInTheSameJsonText) {
  const std::string db = "sqlite:app.db";
  ASSERT_TRUE(call(*app_, "load", {{"db", db}}).ok);
  // The less obvious answers: infinities and text that is not valid UTF-8 become null, and a blob
  // becomes an array of numbers. A repeated column name keeps its first position but takes the
  // last value, so a=1, b=2, a=3 gives {"a":3,"b":2}. Rows of several statements are joined in one
  // array, and a statement without rows adds nothing.
  struct Case {
    const char* query;
    const char* answer;
  } cases[] = {
      {"SELECT 0 AS i, -1 AS n, 9223372036854775807 AS most, -9223372036854775807 - 1 AS least",
       R"([{"i":0,"n":-1,"most":9223372036854775807,"least":-9223372036854775808}])"},
      {"SELECT 0.5 AS a, -2.25 AS b, 3.0 AS c, 0.1 AS d, 1e300 AS e, -1e-300 AS f, 1e16 AS g, "
       "123456789.125 AS h, -0.0 AS i, 9e999 AS inf, -9e999 AS ninf, 4503599627370497.5 AS j, 5e-324 AS k",
       R"([{"a":0.5,"b":-2.25,"c":3.0,"d":0.1,"e":1e+300,"f":-1e-300,"g":1e+16,"h":123456789.125,"i":-0.0,)"
       R"("inf":null,"ninf":null,"j":4.503599627370498e+15,"k":5e-324}])"},
      {"SELECT 'a\"b\\c/d' AS q, char(1,8,9,10,12,13,31,127) AS ctl, CAST(x'610062' AS TEXT) AS nul, "
       "'\u00e9\U0001F600 ' || char(8232) AS uni, '' AS empty",
       "[{\"q\":\"a\\\"b\\\\c/d\",\"ctl\":\"\\u0001\\b\\t\\n\\f\\r\\u001f\x7f\",\"nul\":\"a\\u0000b\","
       "\"uni\":\"\u00e9\U0001F600 \u2028\",\"empty\":\"\"}]"},
      {"SELECT x'00ff10' AS b, x'' AS e, NULL AS n, CAST(x'ff61' AS TEXT) AS bad, CAST(x'c3' AS TEXT) AS cut",
       R"([{"b":[0,255,16],"e":[],"n":null,"bad":null,"cut":null}])"},
      {"SELECT 1 AS a, 2 AS b, 3 AS a, 4 AS \"q\"\"x\\\", 5 AS \"\u00e9\"",
       "[{\"a\":3,\"b\":2,\"q\\\"x\\\\\":4,\"\u00e9\":5}]"},
      {"SELECT 1 AS x; SELECT 2 AS y WHERE 0; SELECT 3 AS z UNION ALL SELECT 4",
       R"([{"x":1},{"z":3},{"z":4}])"},
      {"SELECT 1 AS x WHERE 0", "[]"},
  };
  for (const Case& c : cases) {
    platform::InvokeReply reply = select_reply(*app_, db, c.query);
    ASSERT_TRUE(reply.ok) << reply.error;
    // Compares text, not parsed JSON, so key order, escapes and number formatting all count.
    EXPECT_EQ(platform::reply_object(reply), std::string(R"({"ok":true,"value":)") + c.answer + "}")
        << c.query;
  }
}

// A column name JSON cannot carry refuses the answer, after every statement of the query has run.
TEST_F(SqlBridge, SelectWithAColumnNameThatIsNotUtf8IsRefused) {
  const std::string db = "sqlite:app.db";
  ASSERT_TRUE(call(*app_, "load", {{"db", db}}).ok);
  ASSERT_TRUE(
      call(*app_, "execute", {{"db", db}, {"query", "CREATE TABLE t (v)"}, {"values", Json::array()}}).ok);
  platform::InvokeReply reply = select_reply(*app_, db, "SELECT 1 AS \"a\xff\"; INSERT INTO t VALUES (1)");
  EXPECT_FALSE(reply.ok);
  EXPECT_EQ(reply.error, "the reply of plugin:sql|select holds text that is not valid UTF-8: \"a\\xFF\"");
  // The INSERT stands after the statement with the bad name, so a count of 1 shows that it still
  // ran.
  EXPECT_EQ(select_rows(*app_, db, "SELECT COUNT(*) AS n FROM t"), Json::parse(R"([{"n":1}])"));
}

// Several statements share one list of values. A plain ? takes the next unused value, while ?2
// counts from the start of the whole list. The first INSERT takes "a1" and "b1"; in the second, ?
// takes "a2" and ?2 points back to "b1", so "b2" goes unused. The trailing comment and spaces do
// no harm.
TEST_F(SqlBridge, QueriesOfSeveralStatementsRunEveryOne) {
  const std::string db = "sqlite:app.db";
  commands::load(*app_, *instances_, *migrations_, db);
  Json reply = commands::execute(*instances_, db,
                                 "CREATE TABLE t (a, b); INSERT INTO t VALUES (?, ?); -- note\n"
                                 "INSERT INTO t VALUES (?, ?2);  ",
                                 Json::array({"a1", "b1", "a2", "b2"}));
  // The rows changed are added up over all statements, 1 + 1, and the second number is the last
  // row id.
  EXPECT_EQ(reply, Json::array({2, 2}));
  EXPECT_EQ(selected(*instances_, db, "SELECT a, b FROM t ORDER BY rowid", Json::array()),
            Json::parse(R"([{"a":"a1","b":"b1"},{"a":"a2","b":"b1"}])"));
  EXPECT_EQ(selected(*instances_, db, "SELECT 1 AS x; SELECT 2 AS x", Json::array()),
            Json::parse(R"([{"x":1},{"x":2}])"));
}

TEST_F(SqlBridge, StatementsAreCachedPerQueryAndStayCorrectBeyondTheCache) {
  const std::string db = "sqlite:app.db";
  commands::load(*app_, *instances_, *migrations_, db);
  commands::execute(*instances_, db, "CREATE TABLE t (v)", Json::array());
  // The first round runs 150 different query texts, and the second asks for all of them again,
  // whether or not their statements are still cached.
  for (int round = 0; round < 2; ++round) {
    for (int i = 0; i < 150; ++i) {
      std::string query = "SELECT ? + " + std::to_string(i) + " AS v";
      Json rows = selected(*instances_, db, query, Json::array({1}));
      // For i = 4 the answer must be 5. A statement mixed up with that of another query would give
      // a different sum.
      EXPECT_EQ(rows, Json::array({Json{{"v", i + 1.0}}})) << query;
    }
  }
  // A schema change under a cached statement is picked up.
  commands::execute(*instances_, db, "INSERT INTO t VALUES (1)", Json::array());
  commands::execute(*instances_, db, "ALTER TABLE t ADD COLUMN w DEFAULT 'w'", Json::array());
  // The row was stored before column w existed, so its value comes from the column's default.
  EXPECT_EQ(selected(*instances_, db, "SELECT * FROM t", Json::array()), Json::parse(R"([{"v":1,"w":"w"}])"));
}

// Loading a name again replaces its pool. The old connection still holds an open write transaction
// at that moment, and it must be rolled back, not committed or left holding the lock.
TEST_F(SqlBridge, ReplacingAPoolRollsBackTheTransactionLeftOnTheOldOne) {
  const std::string db = "sqlite:app.db";
  commands::load(*app_, *instances_, *migrations_, db);
  commands::execute(*instances_, db, "CREATE TABLE t (v)", Json::array());
  commands::execute(*instances_, db, "BEGIN IMMEDIATE", Json::array());
  commands::execute(*instances_, db, "INSERT INTO t VALUES (1)", Json::array());
  commands::load(*app_, *instances_, *migrations_, db);
  // The first number is the rows changed. This insert could not get the write lock if the old
  // transaction were still open.
  EXPECT_EQ(commands::execute(*instances_, db, "INSERT INTO t VALUES (2)", Json::array())[0], 1);
  EXPECT_EQ(selected(*instances_, db, "SELECT v FROM t", Json::array()), Json::parse(R"([{"v":2}])"));
}

TEST_F(SqlBridge, ConfigurationFolderThatCannotBeCreatedIsReported) {
  // A plain file at this path makes it impossible to create a folder below it.
  std::ofstream(dir_ / "blocker") << "a file where a folder should go";
  platform::App app(app_lib::configure(), app_lib::build_app_context(), dir_ / "blocker" / "config");
  app.setup();
  auto instances = app.states().try_get<plugins::sql::DbInstances>();
  try {
    commands::load(app, *instances, *app.states().try_get<plugins::sql::Migrations>(), "sqlite:app.db");
    FAIL() << "load succeeded";
  } catch (const std::exception& failure) {
    EXPECT_STREQ(failure.what(), "Couldn't create app config dir");
  }
  // A failed load must not leave an entry behind under the database's name.
  EXPECT_TRUE(instances->pools.empty());
}

// An application core whose only plugin is the bridge, built with `migrations`, its configuration text
// `config_text` when one is given.
std::unique_ptr<platform::App> app_with_migrations(
    const fs::path& config, std::map<std::string, plugins::sql::MigrationList> migrations,
    const std::string& config_text = {}) {
  platform::Builder builder;
  builder.plugin(plugins::sql::Builder{std::move(migrations)}.build());
  platform::AppContext context = app_lib::build_app_context();
  // Without a text the context keeps the configuration it was built with.
  if (!config_text.empty()) context.config_text = config_text;
  auto app = std::make_unique<platform::App>(std::move(builder), std::move(context), config);
  // An exception from setup passes through to the caller, which is how a failing preload is
  // observed.
  app->setup();
  return app;
}

// The databases "plugins.sql" lists to preload are open, and migrated, when setup ends: statements need no
// `load`, and a list used at setup is not applied again by a later `load`. The first failing one stops setup.
TEST_F(SqlBridge, PreloadOpensAndMigratesTheListedDatabasesAtSetup) {
  using plugins::sql::MigrationKind;
  std::map<std::string, plugins::sql::MigrationList> migrations{
      {"sqlite:pre.db", {{1, "create", "CREATE TABLE a (v); INSERT INTO a VALUES (1)", MigrationKind::Up}}},
      {"sqlite:later.db", {{1, "create", "CREATE TABLE b (v)", MigrationKind::Up}}},
  };
  const fs::path config = dir_ / "config";
  // `migrations` is passed as a copy, so the map can be extended and used again below. plain.db
  // has no migrations, and later.db has some but is not preloaded.
  auto app = app_with_migrations(
      config, migrations, R"({"plugins": {"sql": {"preload": ["sqlite:pre.db", "sqlite:plain.db"]}}})");
  EXPECT_TRUE(fs::exists(config / "plain.db"));
  EXPECT_EQ(select_rows(*app, "sqlite:pre.db", "SELECT v FROM a"), Json::parse(R"([{"v":1}])"));
  EXPECT_EQ(select_rows(*app, "sqlite:plain.db", "SELECT 2 AS v"), Json::parse(R"([{"v":2}])"));
  auto waiting = app->states().try_get<plugins::sql::Migrations>();
  // Two lists went in. The one for pre.db was used up at setup, so only later.db still waits for
  // its first load.
  EXPECT_EQ(waiting->lists.size(), 1u);
  EXPECT_EQ(waiting->lists.count("sqlite:later.db"), 1u);
  ASSERT_TRUE(call(*app, "load", {{"db", "sqlite:pre.db"}}).ok);
  // Running the list again would fail on CREATE TABLE or add a second row; a count of 1 rules out
  // both.
  EXPECT_EQ(select_rows(*app, "sqlite:pre.db", "SELECT count(*) AS n FROM a"), Json::parse(R"([{"n":1}])"));
  // Ends the first application before another one is built over the same folder.
  app.reset();

  migrations["sqlite:broken.db"] = {{1, "broken", "INSERT INTO nowhere VALUES (1)", MigrationKind::Up}};
  try {
    app_with_migrations(config, migrations, R"({"plugins": {"sql": {"preload": ["sqlite:broken.db"]}}})");
    FAIL() << "setup succeeded";
  } catch (const plugins::sql::error::Error& failure) {
    EXPECT_EQ(failure.text(),
              "migration 1 (broken) failed: error returned from database: (code: 1) no such table: nowhere");
  }
}

// Within one application a list is tried on the first load only, even if it fails. Across
// applications the _velmora_migrations table in the database file keeps an applied version from
// running again.
TEST_F(SqlBridge, MigrationsApplyOnTheFirstLoadOnlyAndOncePerDatabase) {
  using plugins::sql::MigrationKind;
  // Builds a new map on each call, so the second application starts with full lists again. The
  // Down entry shares version 1 with "create" and must be skipped: if it ran, table a would be
  // gone and "second" would fail.
  auto migrations = [] {
    return std::map<std::string, plugins::sql::MigrationList>{
        {"sqlite:app.db",
         {{1, "create", "CREATE TABLE a (v); INSERT INTO a VALUES (1)", MigrationKind::Up},
          {1, "undo", "DROP TABLE a", MigrationKind::Down},
          {9007199254740993, "second", "INSERT INTO a VALUES (2)", MigrationKind::Up}}},
        {"sqlite:bad.db",
         {{1, "broken", "CREATE TABLE b (v); INSERT INTO nowhere VALUES (1)", MigrationKind::Up}}},
    };
  };
  auto load = [](platform::App& app, const std::string& db) { return call(app, "load", {{"db", db}}); };
  const Json both = Json::parse(R"([{"v":1},{"v":2}])");
  {
    auto app = app_with_migrations(dir_ / "config", migrations());
    ASSERT_TRUE(load(*app, "sqlite:app.db").ok);
    ASSERT_TRUE(load(*app, "sqlite:app.db").ok);
    EXPECT_EQ(select_rows(*app, "sqlite:app.db", "SELECT v FROM a ORDER BY v"), both);
    // 9007199254740993 is 2^53 + 1, which a double cannot hold. Reading it back exactly shows that
    // versions stay integers all the way.
    EXPECT_EQ(select_rows(*app, "sqlite:app.db", "SELECT version FROM _velmora_migrations ORDER BY version"),
              Json::parse(R"([{"version":1},{"version":9007199254740993}])"));

    platform::InvokeReply failed = load(*app, "sqlite:bad.db");
    EXPECT_EQ(failed.error,
              "migration 1 (broken) failed: error returned from database: (code: 1) no such table: nowhere");
    // The failed migration leaves no usable pool, so a select is told that the database is not
    // loaded.
    EXPECT_EQ(
        call(*app, "select", {{"db", "sqlite:bad.db"}, {"query", "SELECT 1"}, {"values", Json::array()}})
            .error,
        "database sqlite:bad.db not loaded");
    // The second load succeeds because the broken list is not tried again.
    ASSERT_TRUE(load(*app, "sqlite:bad.db").ok);
    // No table b: its CREATE TABLE was undone together with the INSERT that failed after it.
    EXPECT_EQ(select_rows(*app, "sqlite:bad.db", "SELECT name FROM sqlite_schema WHERE name = 'b'"),
              Json::array());
  }
  // The first application is gone by now, and this one gets the same lists over the same files.
  // Only the record in the database can stop version 1 from running twice.
  auto again = app_with_migrations(dir_ / "config", migrations());
  ASSERT_TRUE(load(*again, "sqlite:app.db").ok);
  EXPECT_EQ(select_rows(*again, "sqlite:app.db", "SELECT v FROM a ORDER BY v"), both);
}

}  // namespace
