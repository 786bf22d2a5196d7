#pragma once
// Shared by the plugin tests: the real application core with a recording front end.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <future>
#include <mutex>
#include <string>
#include <vector>

#include "platform/app.hpp"
#include "src/app_context.hpp"
#include "src/lib.hpp"

namespace plugins_test {

using platform::Json;

// Runs main-thread tasks at once and records what the core asks of the front end.
class RecordingShell : public platform::Shell {
 public:
  void post_main(std::function<void()> task) override { task(); }
  void emit(std::string_view event, const Json& payload) override {
    std::lock_guard lock(mutex);
    events.push_back(Json{{"event", event}, {"payload", payload}});
  }
  void show_dialog(const platform::DialogRequest& request, platform::DialogDone done) override {
    requests.push_back(request);
    done(answers.empty() ? std::vector<std::string>{} : answers.front());
    if (!answers.empty()) answers.erase(answers.begin());
  }
  void open_external(const std::string& url) override { opened.push_back(url); }
  void destroy_window() override { ++destroyed; }

  std::vector<Json> recorded_events() {
    std::lock_guard lock(mutex);
    return events;
  }

  std::mutex mutex;
  std::vector<Json> events;
  std::vector<std::vector<std::string>> answers;
  std::vector<platform::DialogRequest> requests;
  std::vector<std::string> opened;
  int destroyed = 0;
};

// A temporary folder removed at the end of the test.
struct TempDir {
  std::filesystem::path path;
  TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "vlm-plugins-XXXXXX").string();
    path = mkdtemp(pattern.data());
  }
  ~TempDir() {
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
  }
};

// The application as start-up configures it, over `config_dir`, with its setup hooks run.
struct TestApp {
  RecordingShell shell;
  std::unique_ptr<platform::App> app;

  explicit TestApp(const std::filesystem::path& config_dir, platform::Builder builder = app_lib::configure(),
                   platform::AppContext context = app_lib::build_app_context()) {
    app = std::make_unique<platform::App>(std::move(builder), std::move(context), config_dir);
    app->set_shell(&shell);
    app->setup();
  }

  // Calls a command and waits for its answer, from whichever thread it comes.
  platform::InvokeReply call(const std::string& command, Json args = Json::object(),
                             platform::Bytes body = {}, platform::Headers headers = {}) {
    auto promise = std::make_shared<std::promise<platform::InvokeReply>>();
    auto reply = promise->get_future();
    app->invoke(platform::Invoke(
        command, std::move(args), "main",
        [promise](platform::InvokeReply r) { promise->set_value(std::move(r)); }, std::move(body),
        std::move(headers)));
    if (reply.wait_for(std::chrono::minutes(2)) != std::future_status::ready)
      return platform::InvokeReply{false, nullptr, "no answer", std::nullopt};
    return reply.get();
  }
};

}  // namespace plugins_test
