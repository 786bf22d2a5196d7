/*
 * Declares the window object that is both the owner of the GTK and WebKit side and the Shell
 * through which the core reaches it. It keeps references to the App and must not outlive it.
 */
#pragma once
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include "platform/app.hpp"
#include "platform/gtk/run.hpp"
#include "platform/gtk/socket_bridge.hpp"

namespace platform::gtk {

// The one window of the application and its web view; also the Shell the core talks to.
class Window : public Shell {
 public:
  Window(App& app, RunHooks hooks);
  ~Window() override;

  void post_main(std::function<void()> task) override;
  void emit(std::string_view event, const Json& payload) override;
  void show_dialog(const DialogRequest& request, DialogDone done) override;
  void open_external(const std::string& url) override;
  void destroy_window() override;

  // Null once destroy_window has run, as is view().
  GtkWindow* widget() const { return window_; }
  WebKitWebView* view() const { return view_; }

 private:
  static void on_load_changed(WebKitWebView* view, WebKitLoadEvent event, gpointer self);
  static gboolean on_delete(GtkWidget* widget, GdkEvent* event, gpointer self);
  App& app_;
  // Empty functions when no hooks were given, so each is tested before it is called.
  RunHooks hooks_;
  GtkWindow* window_ = nullptr;
  WebKitWebView* view_ = nullptr;
  // Declared last and therefore destroyed first, while the other members still exist. Null when
  // commands travel over the message channel alone.
  std::unique_ptr<SocketBridge> socket_bridge_;
};

}  // namespace platform::gtk
