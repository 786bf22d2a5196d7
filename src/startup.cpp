/*
 * Supplies the two things a host needs to construct platform::App. configure raises the descriptor
 * limit, then fills a builder with managed states, the project-file scheme, plugins and the
 * command handler. build_context_on_thread makes the application context on a thread with a stack
 * of a chosen size and waits for it. Neither result depends on the other; the host joins them.
 */
#include "src/lib.hpp"

#include <pthread.h>
#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <optional>

#include "platform/defaults.hpp"
#include "platform/plugins/plugins.hpp"
#include "plugins/sql/lib.hpp"
#include "src/app_context.hpp"
#include "src/dispatcher.hpp"
#include "src/project_lock.hpp"
#include "src/serving/project_file_protocol.hpp"
#include "src/serving/project_media_server.hpp"
#include "src/serving/static_web_server.hpp"

namespace app_lib {

namespace {

// The usual soft limit of 1024 descriptors is shared by the databases, the project files, the servers'
// connections and the web view; the hard limit is what the system lets this process have.
void raise_open_file_limit() {
  rlimit limit{};
  // A limit that cannot be read, or already equals the hard limit, is left alone. The result of
  // setrlimit is ignored, so a refusal leaves start-up running under the old limit.
  if (getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur >= limit.rlim_max) return;
  limit.rlim_cur = limit.rlim_max;
  setrlimit(RLIMIT_NOFILE, &limit);
}

}  // namespace

platform::Builder configure(const std::string& page_origin) {
  raise_open_file_limit();
  platform::Builder builder = platform::default_builder();
  manage_or_stop(builder, project_media_server::ProjectMediaServerState::create(page_origin));
  manage_or_stop(builder, std::make_shared<static_web_server::StaticWebServerState>());
  manage_or_stop(builder, std::make_shared<project_lock::ProjectFolderLocks>());
  builder.register_uri_scheme("project-file", [](platform::App& app, const platform::SchemeRequest& request) {
    return project_file_protocol::handle(app, request);
  });
  builder.plugin(platform::plugins::make_opener_plugin());
  builder.plugin(plugins::sql::make_plugin());
  builder.plugin(platform::plugins::make_fs_plugin());
  builder.plugin(platform::plugins::make_dialog_plugin());
  builder.plugin(platform::plugins::make_inspector_plugin());
  builder.plugin(platform::plugins::make_updater_plugin());
  builder.plugin(platform::plugins::make_process_plugin());
  builder.plugin(platform::plugins::make_persisted_scope_plugin());
  // The account session secret lives in the system's credential store, never in a file.
  builder.plugin(platform::plugins::make_credentials_plugin());
  builder.invoke_handler(handle_invoke);
  builder.setup([](platform::App&) {});
  return builder;
}

namespace {

struct ContextJob {
  std::optional<platform::AppContext> context;
};

void* build_context(void* arg) {
  auto* job = static_cast<ContextJob*>(arg);
  try {
    job->context = build_app_context();
  } catch (const std::exception& error) {
    std::fprintf(stderr, "the generated application context failed during creation: %s\n", error.what());
    std::fflush(stderr);
    // No exception may leave a thread's start function, so failure ends the process here, without
    // destructors or exit handlers.
    std::_Exit(101);
  }
  return nullptr;
}

}  // namespace

platform::AppContext build_context_on_thread() {
  constexpr size_t stack_size = 8 * 1024 * 1024;
  // Lives on this stack while the other thread writes to it, which holds only because the join
  // comes before the return.
  ContextJob job;
  pthread_attr_t attr;
  pthread_t thread;
  pthread_attr_init(&attr);
  bool created = pthread_attr_setstacksize(&attr, stack_size) == 0 &&
                 pthread_create(&thread, &attr, build_context, &job) == 0;
  pthread_attr_destroy(&attr);
  if (!created) stop("unable to create thread with 8MiB stack");
  pthread_setname_np(thread, "context-build");
  // After the join the context is certain to be filled: build_context either sets it or ends the
  // process.
  pthread_join(thread, nullptr);
  return std::move(*job.context);
}

}  // namespace app_lib
