/*
 * Builds the GTK window and its web view and connects them to the application core. The
 * constructor registers the URI schemes on a new web context, creates the view in it, attaches the
 * command channels and signal handlers, and only then loads the start page. Afterwards page events
 * flow in through the load and close handlers, while core requests such as emit and show_dialog
 * flow out. The window and view pointers are cleared by destroy_window, so work queued for later
 * must check them again.
 */
#include "platform/gtk/window.hpp"

#include <string>

#include "platform/gtk/dialogs.hpp"
#include "platform/gtk/link_clicks.hpp"
#include "platform/gtk/message_bridge.hpp"
#include "platform/gtk/scheme_bridge.hpp"
#include "platform/gtk/socket_bridge.hpp"
#include "platform/main_loop.hpp"
#include "platform/plugins/asset_protocol.hpp"
#include "platform/plugins/event_listeners.hpp"
#include "platform/plugins/window_plugin.hpp"

namespace platform::gtk {

Window::Window(App& app, RunHooks hooks) : app_(app), hooks_(std::move(hooks)) {
  WebKitWebContext* web_context = webkit_web_context_new();
  register_app_pages(web_context, app);
  register_ipc(web_context, app);
  for (const std::string& scheme : app.scheme_names()) register_app_scheme(web_context, app, scheme);
  register_handler_scheme(web_context, app, "asset", [](App& app, const SchemeRequest& request) {
    SchemeResponse response = plugins::serve_asset(app, request);
    // Asset addresses have a different origin from the pages, so page scripts could not read the
    // answer without this header.
    response.headers["Access-Control-Allow-Origin"] = app_origin;
    return response;
  });

  const WindowConfig& config = app.context().window;
  window_ = GTK_WINDOW(gtk_window_new(GTK_WINDOW_TOPLEVEL));
  gtk_window_set_title(window_, config.title.c_str());
  gtk_window_set_default_size(window_, config.width, config.height);
  view_ = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", web_context, nullptr));
  // The view keeps its own reference to the context, so the one from creation is dropped.
  g_object_unref(web_context);
  gtk_container_add(GTK_CONTAINER(window_), GTK_WIDGET(view_));
  g_signal_connect(view_, "load-changed", G_CALLBACK(on_load_changed), this);
  handle_link_clicks(view_, app);
  register_message_bridge(view_, app);
  // Must come before the load below, which starts the web process that receives the socket's name
  // and secret. A null result is fine, since the message bridge is already registered.
  socket_bridge_ = start_socket_bridge(view_, app);
  g_signal_connect(window_, "delete-event", G_CALLBACK(on_delete), this);
  // Destroying the window, by the user or by destroy_window, is what ends the event loop.
  g_signal_connect(window_, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
  gtk_widget_show_all(GTK_WIDGET(window_));
  std::string start = std::string(app_origin) + "/" + config.start_page;
  webkit_web_view_load_uri(view_, start.c_str());
}

Window::~Window() = default;

void Window::post_main(std::function<void()> task) { post_to_main_loop(std::move(task)); }

void Window::emit(std::string_view event, const Json& payload) {
  // Packing both values into one JSON array quotes them for the script. Event "saved" with
  // {"id":7} calls __velmoraEmit(...["saved",{"id":7}]), which spreads into two arguments; a page
  // that has not defined the function ignores the event.
  Json call = Json::array({event, payload});
  std::string script = "window.__velmoraEmit && window.__velmoraEmit(..." + call.dump() + ")";
  // The script text is built on the calling thread, while the view is used only on the main loop.
  post_main([this, script] {
    if (!view_) return;  // destroyed meanwhile
    webkit_web_view_evaluate_javascript(view_, script.c_str(), -1, nullptr, nullptr, nullptr, nullptr,
                                        nullptr);
  });
}

void Window::show_dialog(const DialogRequest& request, DialogDone done) {
  // A hook that returns false must leave `done` usable, because it is then handed to the real
  // dialog.
  if (hooks_.answer_dialog && hooks_.answer_dialog(request, done)) return;
  show_file_dialog(window_, request, std::move(done));
}

void Window::open_external(const std::string& url) {
  GError* error = nullptr;
  if (!gtk_show_uri_on_window(window_, url.c_str(), GDK_CURRENT_TIME, &error)) {
    // The message is copied out before the error that owns it is freed.
    std::string message = error->message;
    g_error_free(error);
    throw CommandError("cannot open " + url + ": " + message);
  }
}

void Window::destroy_window() {
  if (window_) gtk_widget_destroy(GTK_WIDGET(window_));
  // Cleared so that a second call does nothing and events still queued by emit are dropped.
  window_ = nullptr;
  view_ = nullptr;
}

// The user asked to close the window: a page that listens for the request decides; otherwise it closes.
gboolean Window::on_delete(GtkWidget*, GdkEvent*, gpointer self) {
  // TRUE tells GTK the event is handled and keeps the window open; FALSE lets the default handler
  // destroy it.
  return plugins::request_close(static_cast<Window*>(self)->app_) ? TRUE : FALSE;
}

void Window::on_load_changed(WebKitWebView* view, WebKitLoadEvent event, gpointer self) {
  auto* window = static_cast<Window*>(self);
  App& app = window->app_;
  // Listeners of the old page go as soon as a new load starts, before the new page can register
  // its own. The app hears of the replacement only at commit, when the new page has actually taken
  // over.
  if (event == WEBKIT_LOAD_STARTED) plugins::event_listeners(app)->remove_window(app.context().window.label);
  if (event == WEBKIT_LOAD_COMMITTED) app.page_replaced(app.context().window.label);
  if (event == WEBKIT_LOAD_FINISHED && window->hooks_.page_loaded) window->hooks_.page_loaded(app, view);
}

}  // namespace platform::gtk
