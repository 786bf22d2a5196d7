#pragma once

namespace platform {
class App;
}

namespace platform::plugins {

// The event a page listens to when it wants a say in closing the window.
inline constexpr const char* close_requested_event = "velmora://close-requested";

// Asks to close the window "main". True when the request went to a page listener, which then keeps the
// window or destroys it (window `destroy`); false when nobody listens and the window may close at once.
bool request_close(App& app);

}  // namespace platform::plugins
