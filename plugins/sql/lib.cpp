#include "plugins/sql/lib.hpp"

#include <cstdio>
#include <functional>
#include <shared_mutex>

#include "platform/app.hpp"
#include "plugins/sql/commands.hpp"
#include "plugins/sql/config.hpp"
#include "plugins/sql/decode.hpp"
#include "plugins/sql/error.hpp"
#include "plugins/sql/wrapper.hpp"

namespace plugins::sql {

namespace {

void require_sequence(const platform::Invoke& invoke, const char* name, const platform::Json& value) {
  if (!value.is_array()) {
    throw platform::CommandError(platform::invalid_args_text(
        name, invoke.command(), "invalid type: " + std::string(value.type_name()) + ", expected a sequence"));
  }
}

platform::Json values_arg(const platform::Invoke& invoke) {
  platform::Json values = platform::required_arg<platform::Json>(invoke, "values");
  require_sequence(invoke, "values", values);
  return values;
}

// A list of value lists, one per run of the statement.
platform::Json rows_arg(const platform::Invoke& invoke) {
  platform::Json rows = platform::required_arg<platform::Json>(invoke, "rows");
  require_sequence(invoke, "rows", rows);
  for (const platform::Json& values : rows) require_sequence(invoke, "rows", values);
  return rows;
}

// Runs `answer` as its own task on the async runtime; it answers the page, or its failure text does.
void spawn_answer(platform::App& app, const platform::Invoke& invoke, std::function<void()> answer) {
  app.runtime().spawn([invoke, answer = std::move(answer)] {
    try {
      answer();
    } catch (const error::Error& failure) {
      invoke.reject(failure.text());
    } catch (const decode::sqlite::NonUtf8Name& failure) {
      invoke.reject_non_utf8(failure.name);
    } catch (const std::exception& failure) {
      invoke.reject(failure.what());
    }
  });
}

void spawn_command(platform::App& app, const platform::Invoke& invoke,
                   std::function<platform::Json()> command) {
  spawn_answer(app, invoke, [invoke, command = std::move(command)] { invoke.resolve(command()); });
}

// Arguments are read before the task starts, so a missing or mistyped one is refused at once.
bool sql_invoke_handler(platform::App& app, std::string_view command, const platform::Invoke& invoke) {
  if (command == "load") {
    auto db = platform::required_arg<std::string>(invoke, "db");
    auto instances = app.state<DbInstances>(invoke);
    auto migrations = app.state<Migrations>(invoke);
    spawn_command(app, invoke, [&app, instances, migrations, db] {
      return platform::Json(commands::load(app, *instances, *migrations, db));
    });
  } else if (command == "execute" || command == "select") {
    auto db = platform::required_arg<std::string>(invoke, "db");
    auto query = platform::required_arg<std::string>(invoke, "query");
    auto values = values_arg(invoke);
    auto instances = app.state<DbInstances>(invoke);
    if (command == "execute") {
      spawn_command(app, invoke, [instances, db, query, values] {
        return commands::execute(*instances, db, query, values);
      });
    } else {
      // The rows are written as JSON text from the columns: no object tree to build and serialize again.
      spawn_answer(app, invoke, [invoke, instances, db, query, values] {
        invoke.resolve_text(commands::select(*instances, db, query, values));
      });
    }
  } else if (command == "execute_batch") {
    auto db = platform::required_arg<std::string>(invoke, "db");
    auto query = platform::required_arg<std::string>(invoke, "query");
    auto rows = rows_arg(invoke);
    auto instances = app.state<DbInstances>(invoke);
    spawn_command(app, invoke, [instances, db, query, rows] {
      return commands::execute_batch(*instances, db, query, rows);
    });
  } else if (command == "close") {
    auto db = platform::optional_arg<std::string>(invoke, "db");
    auto instances = app.state<DbInstances>(invoke);
    spawn_command(app, invoke, [instances, db] {
      commands::close(*instances, db);
      return platform::Json(true);
    });
  } else {
    return false;
  }
  return true;
}

template <class T>
void manage(platform::App& app, std::shared_ptr<T> state) {
  if (!app.states().manage(std::move(state)))
    throw std::runtime_error(std::string("state for type '") + T::state_type_name +
                             "' is already being managed");
}

// Opens and migrates the databases the section "plugins.sql" lists to preload, then registers the managed
// state; the builder's other migrations wait for `load`. The first failure stops start-up with nothing
// registered.
void sql_setup_hook(platform::App& app, std::map<std::string, MigrationList> migrations) {
  PluginConfig config = read_plugin_config(platform::plugin_section(app.context().config_text, "sql"));
  auto instances = std::make_shared<DbInstances>();
  for (const std::string& db : config.preload) {
    std::shared_ptr<DbPool> pool = connect(db, app);
    if (auto waiting = migrations.extract(db)) apply_migrations(*pool, waiting.mapped());
    instances->pools[db] = std::move(pool);
  }
  manage(app, std::move(instances));
  auto waiting = std::make_shared<Migrations>();
  waiting->lists = std::move(migrations);
  manage(app, std::move(waiting));
}

// Closes every pool, so each database's write-ahead log is checkpointed into it and removed. The
// names stay in the map.
void sql_exit_hook(platform::App& app) {
  auto instances = app.states().try_get<DbInstances>();
  if (!instances) return;
  std::shared_lock lock(instances->lock);
  for (auto& [name, pool] : instances->pools) pool->close();
}

// A transaction the old page left open would otherwise hold on to its connection: the new page's statements
// would run inside it and be undone at exit.
void sql_page_replaced_hook(platform::App& app) {
  auto instances = app.states().try_get<DbInstances>();
  if (!instances) return;
  std::shared_lock lock(instances->lock);
  for (auto& [name, pool] : instances->pools) {
    if (pool->roll_back_pinned())
      std::fprintf(stderr, "[sql] rolled back the transaction on %s that a replaced page left open\n",
                   name.c_str());
  }
}

class SqlPlugin : public platform::Plugin {
 public:
  explicit SqlPlugin(std::map<std::string, MigrationList> migrations) : migrations_(std::move(migrations)) {}
  std::string_view name() const override { return "sql"; }
  std::string_view mode(std::string_view) const override { return "async"; }
  void setup(platform::App& app) override { sql_setup_hook(app, std::move(migrations_)); }
  void on_exit(platform::App& app) override { sql_exit_hook(app); }
  void on_page_replaced(platform::App& app, std::string_view) override { sql_page_replaced_hook(app); }
  bool handle(platform::App& app, std::string_view command, const platform::Invoke& invoke) override {
    return sql_invoke_handler(app, command, invoke);
  }

 private:
  std::map<std::string, MigrationList> migrations_;
};

}  // namespace

std::unique_ptr<platform::Plugin> Builder::build() const {
  return std::make_unique<SqlPlugin>(migrations.value_or(std::map<std::string, MigrationList>{}));
}

std::unique_ptr<platform::Plugin> make_plugin() { return Builder{}.build(); }

}  // namespace plugins::sql
