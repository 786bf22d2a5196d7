#pragma once
#include <webkit2/webkit2.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/app.hpp"

namespace platform::gtk {

struct BridgeConnection;

// Carries the page's JSON commands between the window's web process and the application over a Unix socket of
// the application's own, which costs a fraction of WebKit's message round trip. The web extension in
// `webext/` beside the program defines `__velmoraIpc` in the application's top-level page and connects here;
// a connection counts only when its peer runs as this user and first presents this run's secret, which only
// the extension receives. Every command is checked against the page the view shows, as the message
// channel does.
class SocketBridge {
 public:
  SocketBridge(WebKitWebView* view, App& app, const std::string& extension_dir);
  ~SocketBridge();
  SocketBridge(const SocketBridge&) = delete;
  SocketBridge& operator=(const SocketBridge&) = delete;

 private:
  friend struct BridgeConnection;
  static gboolean on_accept(gint fd, GIOCondition condition, gpointer self);
  static void on_view_gone(gpointer self, GObject* view);
  void close_connection(BridgeConnection& connection);

  App& app_;
  WebKitWebView* view_;
  std::string token_;
  int listen_fd_ = -1;
  guint accept_watch_ = 0;
  std::vector<std::shared_ptr<BridgeConnection>> connections_;
};

// The socket bridge when its web extension is installed beside the program and the socket could be opened;
// null otherwise (the page then keeps the message channel).
std::unique_ptr<SocketBridge> start_socket_bridge(WebKitWebView* view, App& app);

}  // namespace platform::gtk
