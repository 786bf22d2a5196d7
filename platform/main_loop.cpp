#include "platform/main_loop.hpp"

#include <glib.h>

namespace platform {

// Always queued as a source of the default context, never run in place: when no thread runs the loop yet,
// GLib's invoke would run the task on the calling thread (a reader thread, say), before the loop exists.
void post_to_main_loop(std::function<void()> task) {
  auto* boxed = new std::function<void()>(std::move(task));
  GSource* source = g_idle_source_new();
  g_source_set_priority(source, G_PRIORITY_DEFAULT);
  g_source_set_callback(
      source,
      [](gpointer data) -> gboolean {
        (*static_cast<std::function<void()>*>(data))();
        return G_SOURCE_REMOVE;
      },
      boxed, [](gpointer data) { delete static_cast<std::function<void()>*>(data); });
  g_source_attach(source, nullptr);
  g_source_unref(source);
}

}  // namespace platform
