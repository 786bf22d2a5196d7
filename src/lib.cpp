/*
 * Prepares the builder and the context, then runs the GTK loop; standard exceptions from the loop
 * end in stop.
 */
#include "src/lib.hpp"

#include "platform/gtk/run.hpp"

namespace app_lib {

int run() {
  platform::Builder builder = configure();
  platform::AppContext context = build_context_on_thread();
  try {
    return platform::gtk::run(std::move(builder), std::move(context));
  } catch (const std::exception& error) {
    stop(std::string("error while running the application: ") + error.what());
  }
}

}  // namespace app_lib
