/*
 * Runs the application's end of a local socket that carries page commands, driven by main-loop
 * watches. The bridge listens under a random name and gives that name and a secret to the web
 * extension through the web context. Each accepted peer becomes a BridgeConnection, which cuts
 * incoming bytes into frames, expects the secret first, and then dispatches each frame as a
 * command whose answer returns under the same id. Connections are owned by the bridge's list, and
 * close_connection is the one place that ends them. The bridge must be set up before the view
 * loads its first page, as the web process receives the name and secret when it starts.
 */
#include "platform/gtk/socket_bridge.hpp"

#include <glib-unix.h>
#include <openssl/crypto.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <filesystem>
#include <stdexcept>

#include "platform/frames.hpp"
#include "platform/gtk/command_dispatch.hpp"
#include "platform/gtk/run.hpp"
#include "platform/random_token.hpp"
#include "platform/unix_peer.hpp"

namespace platform::gtk {

namespace {

constexpr const char* kExtensionDir = "webext";
constexpr const char* kExtensionFile = "libvelmora-web-bridge.so";
// The greeting is the secret alone: a connection that has not presented it cannot make the reader wait for
// more.
constexpr std::size_t kGreetingLimit = 1024;

// An abstract socket (no file to clean up) under a random name.
int listen_abstract(const std::string& name) {
  int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) throw std::runtime_error("cannot open the command socket");
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // The first byte of sun_path stays zero, which marks an abstract name on Linux, and the name
  // follows it.
  name.copy(address.sun_path + 1, sizeof address.sun_path - 1);
  // The size must end exactly at the name, since trailing zero bytes would count as part of an
  // abstract name. A 40-character name gives 2 + 1 + 40 = 43 on Linux, and the connecting side
  // must compute the same.
  auto size = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + name.size());
  if (bind(fd, reinterpret_cast<sockaddr*>(&address), size) != 0 || listen(fd, 8) != 0) {
    close(fd);
    throw std::runtime_error("cannot listen on the command socket");
  }
  return fd;
}

// Sizes are compared first because the comparison reads token.size() bytes from both strings. It
// takes the same time wherever the bytes differ, so timing does not reveal how much of a guess was
// right.
bool same_secret(const std::string& given, const std::string& token) {
  return given.size() == token.size() && CRYPTO_memcmp(given.data(), token.data(), token.size()) == 0;
}

}  // namespace

// One web process's connection. Answers may come from worker threads long after the request; they are
// written on the main thread, without blocking it: what the socket does not take at once waits for it.
struct BridgeConnection : std::enable_shared_from_this<BridgeConnection> {
  SocketBridge* bridge;
  int fd;
  guint read_watch = 0;
  guint write_watch = 0;
  bool greeted = false;
  // Once set, the descriptor is closed and `bridge` may be gone, so late answers must stop at this
  // flag.
  bool closed = false;
  FrameReader reader;
  std::string out;
  // How many bytes at the front of `out` are already written; the rest still waits for the socket.
  std::size_t sent = 0;

  BridgeConnection(SocketBridge* bridge, int fd) : bridge(bridge), fd(fd) {
    reader.set_limit(kGreetingLimit);
  }

  // Queues the answer behind any unsent bytes, so frames never interleave. One too long for a
  // frame is replaced by a short error under the same id, so the caller still gets an answer.
  void send_answer(std::uint32_t id, const std::string& text) {
    if (closed) return;
    try {
      append_frame(out, id, {}, text);
    } catch (const std::length_error& error) {
      append_frame(out, id, {}, Json{{"ok", false}, {"error", error.what()}}.dump());
    }
    flush();
  }

  // Writes until `out` is empty or the socket is full. With 100000 bytes queued and 65536 taken,
  // `sent` becomes 65536, a write watch is added, and the next call resumes from there. The buffer
  // is cleared only once everything has gone.
  void flush() {
    while (sent < out.size()) {
      ssize_t written = ::send(fd, out.data() + sent, out.size() - sent, MSG_NOSIGNAL | MSG_DONTWAIT);
      if (written > 0) {
        sent += static_cast<std::size_t>(written);
      } else if (errno == EAGAIN || errno == EWOULDBLOCK) {
        // An answer queued while the socket is still full must not add a second watch.
        if (!write_watch) write_watch = g_unix_fd_add(fd, G_IO_OUT, on_writable, this);
        return;
      } else if (errno != EINTR) {
        bridge->close_connection(*this);
        return;
      }
    }
    out.clear();
    sent = 0;
    if (write_watch) g_source_remove(write_watch);
    write_watch = 0;
  }

  static gboolean on_writable(gint, GIOCondition, gpointer data) {
    auto* connection = static_cast<BridgeConnection*>(data);
    // Closing erases the bridge's reference to this object; this one keeps it alive until the
    // checks after flush have run.
    auto keep = connection->shared_from_this();
    guint watch = connection->write_watch;
    connection->flush();
    // flush removed the watch (drained or closed) or it must stay.
    return connection->write_watch == watch && !connection->closed ? G_SOURCE_CONTINUE : G_SOURCE_REMOVE;
  }

  static gboolean on_readable(gint, GIOCondition, gpointer data) {
    auto* connection = static_cast<BridgeConnection*>(data);
    auto keep = connection->shared_from_this();
    connection->read_available();
    return connection->closed ? G_SOURCE_REMOVE : G_SOURCE_CONTINUE;
  }

  void read_available() {
    char bytes[65536];
    // Reads once per wake-up, so a busy peer cannot hold the main loop; bytes left in the socket
    // trigger the watch again.
    ssize_t got = recv(fd, bytes, sizeof bytes, MSG_DONTWAIT);
    if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) return;
    // Zero means the peer has closed its end, which is treated like a read error.
    if (got <= 0) {
      bridge->close_connection(*this);
      return;
    }
    reader.feed({bytes, static_cast<std::size_t>(got)});
    try {
      // One read can hold several frames or part of one. Handling a frame can close the
      // connection, so `closed` is checked before taking the next.
      while (!closed) {
        std::optional<Frame> frame = reader.next();
        if (!frame) break;
        handle(std::move(*frame));
      }
    } catch (const std::runtime_error&) {
      bridge->close_connection(*this);
    }
  }

  // The first frame is the extension's greeting with the secret; every later one is a command.
  void handle(Frame frame) {
    if (!greeted) {
      if (frame.id != 0 || !same_secret(frame.head, bridge->token_)) {
        bridge->close_connection(*this);
        return;
      }
      greeted = true;
      // Only a peer that presented the secret may send frames larger than the greeting limit.
      reader.set_limit(SIZE_MAX);
      return;
    }
    // The callback holds the connection itself, so an answer that arrives after closing finds a
    // live object and is dropped by send_answer.
    dispatch_command(
        bridge->app_, bridge->view_, std::move(frame.head), frame.body,
        [self = shared_from_this(), id = frame.id](const std::string& text) { self->send_answer(id, text); });
  }
};

SocketBridge::SocketBridge(WebKitWebView* view, App& app, const std::string& extension_dir)
    : app_(app), view_(view), token_(random_token()) {
  std::string name = "velmora-" + random_token().substr(0, 32);
  // This is the step that can fail, and it comes before the watch and the weak reference are
  // installed, so a throw leaves neither pointing at a half-built bridge.
  listen_fd_ = listen_abstract(name);
  accept_watch_ = g_unix_fd_add(listen_fd_, G_IO_IN, on_accept, this);
  g_object_weak_ref(G_OBJECT(view_), on_view_gone, this);
  WebKitWebContext* context = webkit_web_view_get_context(view);
  webkit_web_context_set_web_extensions_directory(context, extension_dir.c_str());
  webkit_web_context_set_web_extensions_initialization_user_data(
      context, g_variant_new("(sss)", name.c_str(), token_.c_str(), app_origin));
}

// Closing a connection erases it from the list, so the loop takes the last entry until none is
// left instead of iterating.
SocketBridge::~SocketBridge() {
  while (!connections_.empty()) close_connection(*connections_.back());
  g_source_remove(accept_watch_);
  close(listen_fd_);
  // A view that was already destroyed has set `view_` to null and has no weak reference left to
  // remove.
  if (view_) g_object_weak_unref(G_OBJECT(view_), on_view_gone, this);
}

void SocketBridge::on_view_gone(gpointer self, GObject*) {
  static_cast<SocketBridge*>(self)->view_ = nullptr;
}

gboolean SocketBridge::on_accept(gint, GIOCondition, gpointer self) {
  auto* bridge = static_cast<SocketBridge*>(self);
  int fd = accept4(bridge->listen_fd_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
  // A failed accept keeps the watch, so later connections are still taken.
  if (fd < 0) return G_SOURCE_CONTINUE;
  if (!peer_is_same_user(fd)) {
    close(fd);
    return G_SOURCE_CONTINUE;
  }
  auto connection = std::make_shared<BridgeConnection>(bridge, fd);
  // The watch holds a plain pointer; it stays valid because close_connection removes the watch
  // before the list lets go of the object.
  connection->read_watch = g_unix_fd_add(fd, G_IO_IN, BridgeConnection::on_readable, connection.get());
  bridge->connections_.push_back(std::move(connection));
  return G_SOURCE_CONTINUE;
}

// Ends a connection now; answers still on their way to it are dropped.
void SocketBridge::close_connection(BridgeConnection& connection) {
  // A second close does nothing, so the different error paths may all call this.
  if (connection.closed) return;
  connection.closed = true;
  if (connection.read_watch) g_source_remove(connection.read_watch);
  if (connection.write_watch) g_source_remove(connection.write_watch);
  connection.read_watch = connection.write_watch = 0;
  // The watches are gone by now, so none can fire for another file that reuses this descriptor
  // number. Erasing comes last because it may destroy `connection`; a caller that uses it
  // afterwards must hold its own reference.
  close(connection.fd);
  std::erase_if(connections_, [&](const auto& entry) { return entry.get() == &connection; });
}

std::unique_ptr<SocketBridge> start_socket_bridge(WebKitWebView* view, App& app) {
  // The link names the running program, so the lookup does not depend on the working directory: a
  // program at /opt/app/bin/main looks in /opt/app/bin/webext.
  std::filesystem::path dir = std::filesystem::read_symlink("/proc/self/exe").parent_path() / kExtensionDir;
  if (!std::filesystem::exists(dir / kExtensionFile)) return nullptr;
  try {
    return std::make_unique<SocketBridge>(view, app, dir.string());
  } catch (const std::runtime_error&) {
    return nullptr;  // no socket to listen on: the message channel still carries every command
  }
}

}  // namespace platform::gtk
