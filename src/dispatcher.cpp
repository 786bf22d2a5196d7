/*
 * Routes the application's own commands by name to the static web servers, the media server, the
 * project folder locks and the zip export. Most run to completion on the calling thread through
 * `run_sync`, which answers with the value their lambda returns. The export instead becomes a task
 * on the runtime, so its handler returns before the work is done.
 */
#include "src/dispatcher.hpp"

#include <string_view>

#include "src/export/export_zip.hpp"
#include "src/project_lock.hpp"
#include "src/serving/project_media_server.hpp"
#include "src/serving/static_web_server.hpp"

namespace app_lib {

namespace {

using platform::App;
using platform::Invoke;
using platform::Json;
using project_media_server::ProjectMediaServerState;
using static_web_server::StaticWebServerState;

// Runs a synchronous command on the calling (main) thread and answers with its JSON value. The handling span
// holds the run's span and the answer.
template <class Command>
bool run_sync(App& app, const Invoke& invoke, Command command) {
  // An exception from `command` leaves this function before `resolve`, so answering a failure is
  // up to the caller.
  platform::SpanScope handling = app.span("handle", invoke.command(), "sync");
  Json value;
  {
    platform::SpanScope run = app.span("run", invoke.command(), "sync", handling.id());
    value = command();
  }
  invoke.resolve(std::move(value));
  return true;
}

// Arguments are read inside the lambda, so a missing one fails within the run's span.
bool stop_server(App& app, const Invoke& invoke) {
  return run_sync(app, invoke, [&] {
    auto server_id = platform::required_arg<std::string>(invoke, "serverId");
    auto state = app.state<StaticWebServerState>(invoke);
    return Json(static_web_server::stop_static_web_server(*state, server_id));
  });
}

bool start_server(App& app, const Invoke& invoke) {
  return run_sync(app, invoke, [&] {
    auto root_path = platform::required_arg<std::string>(invoke, "rootPath");
    auto state = app.state<StaticWebServerState>(invoke);
    return static_web_server::to_json(
        static_web_server::start_static_web_server(*state, root_path, app.fs_scope()));
  });
}

bool list_servers(App& app, const Invoke& invoke) {
  return run_sync(app, invoke, [&] {
    auto state = app.state<StaticWebServerState>(invoke);
    Json list = Json::array();
    for (const auto& info : static_web_server::list_static_web_servers(*state))
      list.push_back(static_web_server::to_json(info));
    return list;
  });
}

// Answers null when the media server has no origin.
bool media_origin(App& app, const Invoke& invoke) {
  return run_sync(app, invoke, [&] {
    const auto& origin = app.state<ProjectMediaServerState>(invoke)->origin();
    return origin ? Json(*origin) : Json(nullptr);
  });
}

// Null is the answer to a successful claim; a refusal can reach the page only as an exception.
bool claim_folder(App& app, const Invoke& invoke) {
  return run_sync(app, invoke, [&] {
    app.state<project_lock::ProjectFolderLocks>(invoke)->claim(
        platform::required_arg<std::string>(invoke, "projectPath"));
    return Json(nullptr);
  });
}

bool release_folder(App& app, const Invoke& invoke) {
  return run_sync(app, invoke, [&] {
    app.state<project_lock::ProjectFolderLocks>(invoke)->release(
        platform::required_arg<std::string>(invoke, "projectPath"));
    return Json(nullptr);
  });
}

// The handling span ends once the task is started; the run's span lasts as long as the task.
bool export_archive(App& app, const Invoke& invoke) {
  platform::SpanScope handling = app.span("handle", invoke.command(), "async");
  // `invoke` and the span's id are copied because this frame is gone while the task runs; `app` is
  // held by reference and must outlive the task.
  app.runtime().spawn([&app, invoke, parent = handling.id()] {
    platform::SpanScope run = app.span("run", invoke.command(), "async", parent);
    // No caller is left to catch an exception here, so it becomes the rejection. On success
    // nothing is resolved here: the export answers through `invoke` itself.
    try {
      export_zip::create_distribution_zip_streamed(app, invoke);
    } catch (const std::exception& error) {
      invoke.reject(error.what());
    }
  });
  return true;
}

}  // namespace

// False means the name is not one of these commands; true means it was taken on, not that it
// succeeded. The length bounds fit the shortest name, `claim_project_folder` (20), and the
// longest, `create_distribution_zip_streamed` (32), so a new command outside them needs the bounds
// widened or it is never matched.
bool handle_invoke(App& app, const Invoke& invoke) {
  const std::string& name = invoke.command();
  // Only names of 20 to 32 bytes can be ours; anything else is compared byte for byte.
  if (name.size() < 20 || name.size() > 32) return false;
  if (name == "claim_project_folder") return claim_folder(app, invoke);
  if (name == "release_project_folder") return release_folder(app, invoke);
  if (name == "stop_static_web_server") return stop_server(app, invoke);
  if (name == "start_static_web_server") return start_server(app, invoke);
  if (name == "list_static_web_servers") return list_servers(app, invoke);
  if (name == "get_project_media_server_origin") return media_origin(app, invoke);
  if (name == "create_distribution_zip_streamed") return export_archive(app, invoke);
  return false;
}

}  // namespace app_lib
