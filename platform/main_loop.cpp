#include "platform/main_loop.hpp"

#include <glib.h>

#include <thread>

namespace platform {

namespace {

// The thread the program started on, which runs the loop (static initialisation happens there).
const std::thread::id loop_thread = std::this_thread::get_id();

gboolean run_task(gpointer data) {
  (*static_cast<std::function<void()>*>(data))();
  return G_SOURCE_REMOVE;
}

void delete_task(gpointer data) { delete static_cast<std::function<void()>*>(data); }

}  // namespace

// On the loop's own thread a task runs in place when the loop is not busy elsewhere (shut-down code waits on
// such tasks). From any other thread it is always queued: GLib's invoke would otherwise run it on the calling
// thread whenever no thread holds the loop yet, before the loop exists.
void post_to_main_loop(std::function<void()> task) {
  auto* boxed = new std::function<void()>(std::move(task));
  if (std::this_thread::get_id() == loop_thread) {
    g_main_context_invoke_full(nullptr, G_PRIORITY_DEFAULT, run_task, boxed, delete_task);
    return;
  }
  GSource* source = g_idle_source_new();
  g_source_set_priority(source, G_PRIORITY_DEFAULT);
  g_source_set_callback(source, run_task, boxed, delete_task);
  g_source_attach(source, nullptr);
  g_source_unref(source);
}

}  // namespace platform
