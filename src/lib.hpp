#pragma once
#include <memory>
#include <string>

#include "platform/app.hpp"
#include "platform/gtk/run.hpp"
#include "src/stop.hpp"

namespace app_lib {

// Registers `state`; a second state of the same type stops start-up.
template <class T>
void manage_or_stop(platform::Builder& builder, std::shared_ptr<T> state) {
  if (!builder.manage(std::move(state)))
    stop(std::string("state for type '") + T::state_type_name + "' is already being managed");
}

// Start-up up to the context: managed states, the "project-file" scheme, the plugins in their order, the
// command dispatcher and the setup hook. `page_origin` is where the pages come from: the media server lets
// that origin, and no other, read its answers.
platform::Builder configure(const std::string& page_origin = platform::gtk::app_origin);

// Builds the application context on a thread with an 8 MiB stack and waits for it.
platform::AppContext build_context_on_thread();

// The whole start-up, then the event loop. Returns the exit status.
int run();

}  // namespace app_lib
