/*
 * Starts the application on GTK and blocks until the main loop ends. The window becomes the app's
 * shell before setup, and exit runs while both still exist.
 */
#include "platform/gtk/run.hpp"

#include <gtk/gtk.h>

#include <stdexcept>

#include "platform/gtk/window.hpp"

namespace platform::gtk {

int run(Builder builder, AppContext context, RunHooks hooks) {
  if (!gtk_init_check(nullptr, nullptr)) throw std::runtime_error("cannot open the display");
  // The identifier must be read before the context is moved below.
  std::filesystem::path config_dir = std::filesystem::path(g_get_user_config_dir()) / context.identifier;
  App app(std::move(builder), std::move(context), config_dir);
  Window window(app, std::move(hooks));
  app.set_shell(&window);
  app.setup();
  gtk_main();
  app.exit();
  return 0;
}

}  // namespace platform::gtk
