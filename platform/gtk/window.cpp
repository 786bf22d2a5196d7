#include "platform/gtk/window.hpp"

#include <string>

#include "platform/gtk/scheme_bridge.hpp"

namespace platform::gtk {

Window::Window(App& app, RunHooks hooks) : app_(app), hooks_(std::move(hooks)) {
  WebKitWebContext* web_context = webkit_web_context_new();
  register_app_pages(web_context, app);
  register_ipc(web_context, app);
  for (const std::string& scheme : app.scheme_names()) register_app_scheme(web_context, app, scheme);

  const WindowConfig& config = app.context().window;
  window_ = GTK_WINDOW(gtk_window_new(GTK_WINDOW_TOPLEVEL));
  gtk_window_set_title(window_, config.title.c_str());
  gtk_window_set_default_size(window_, config.width, config.height);
  view_ = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", web_context, nullptr));
  g_object_unref(web_context);
  gtk_container_add(GTK_CONTAINER(window_), GTK_WIDGET(view_));
  g_signal_connect(view_, "load-changed", G_CALLBACK(on_load_changed), this);
  g_signal_connect(window_, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
  gtk_widget_show_all(GTK_WIDGET(window_));
  std::string start = std::string(app_origin) + "/" + config.start_page;
  webkit_web_view_load_uri(view_, start.c_str());
}

Window::~Window() = default;

void Window::post_main(std::function<void()> task) {
  auto* boxed = new std::function<void()>(std::move(task));
  g_main_context_invoke_full(
      nullptr, G_PRIORITY_DEFAULT,
      [](gpointer data) -> gboolean {
        (*static_cast<std::function<void()>*>(data))();
        return G_SOURCE_REMOVE;
      },
      boxed, [](gpointer data) { delete static_cast<std::function<void()>*>(data); });
}

void Window::emit(std::string_view event, const Json& payload) {
  Json call = Json::array({event, payload});
  std::string script = "window.__velmoraEmit && window.__velmoraEmit(..." + call.dump() + ")";
  post_main([view = view_, script] {
    webkit_web_view_evaluate_javascript(view, script.c_str(), -1, nullptr, nullptr, nullptr, nullptr, nullptr);
  });
}

void Window::on_load_changed(WebKitWebView* view, WebKitLoadEvent event, gpointer self) {
  auto* window = static_cast<Window*>(self);
  if (event == WEBKIT_LOAD_FINISHED && window->hooks_.page_loaded) window->hooks_.page_loaded(window->app_, view);
}

}  // namespace platform::gtk
