// Loaded by WebKit into the window's web process: defines `__velmoraIpc(command, argsText)` in the
// application's top-level page and carries its calls over the application's own socket, answering each with a
// promise of the answer's text. Built as its own library, beside the program under webext/.
#include <glib-unix.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <webkit2/webkit-web-extension.h>

#include <cerrno>
#include <cstddef>
#include <cstring>
#include <stdexcept>
#include <string>
#include <unordered_map>

#include "platform/frames.hpp"

namespace {

constexpr const char* kFunctionName = "__velmoraIpc";
constexpr const char* kLostText = "the connection to the application is lost";

// Holds one reference to each of the promise's two functions. Whoever takes an entry out of the
// pending map settles it through one of them and then releases both.
struct PendingCall {
  JSCValue* resolve;
  JSCValue* reject;
};

// The web process's one connection to the application.
struct Client {
  int fd = -1;
  guint watch = 0;
  bool lost = false;
  std::string origin;
  // Ids match answers to calls, as answers may come back in a different order.
  std::uint32_t next_id = 1;
  std::unordered_map<std::uint32_t, PendingCall> pending;
  platform::FrameReader reader;
};

Client client;

// Calls a promise function with one string. The arguments are type and value pairs ended by
// G_TYPE_NONE, and the returned value must be released even though nothing reads it.
void settle(JSCValue* function, const std::string& text) {
  JSCValue* result = jsc_value_function_call(function, G_TYPE_STRING, text.c_str(), G_TYPE_NONE);
  g_object_unref(result);
}

void release(PendingCall& call) {
  g_object_unref(call.resolve);
  g_object_unref(call.reject);
}

// Every call still waiting is rejected: an answer that cannot come must not leave the page waiting.
void lose_connection() {
  if (client.lost) return;
  // Set before any promise is rejected, so a call made from then on is rejected at once instead of
  // being added to the map.
  client.lost = true;
  // on_readable clears `watch` before coming here because its own return value removes the source;
  // after a failed write the watch is still active and must be removed here.
  if (client.watch) g_source_remove(client.watch);
  client.watch = 0;
  close(client.fd);
  // The calls are moved out first, so script that runs while a promise is settled cannot change
  // the map being walked.
  auto waiting = std::move(client.pending);
  client.pending.clear();
  for (auto& [id, call] : waiting) {
    settle(call.reject, kLostText);
    release(call);
  }
}

// The socket is a blocking one, so this waits until the whole frame is taken. If send accepts 600
// of 1000 bytes, the next round sends the remaining 400; an interrupted call is simply repeated.
bool write_all(const std::string& bytes) {
  std::size_t sent = 0;
  while (sent < bytes.size()) {
    ssize_t written = send(client.fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
    if (written > 0) {
      sent += static_cast<std::size_t>(written);
    } else if (errno != EINTR) {
      return false;
    }
  }
  return true;
}

void answer(platform::Frame frame) {
  auto found = client.pending.find(frame.id);
  // An id with no waiting call is ignored.
  if (found == client.pending.end()) return;
  PendingCall call = found->second;
  // Removed before settling, so each call is settled at most once and no iterator is in use while
  // script may run.
  client.pending.erase(found);
  settle(call.resolve, frame.body);
  release(call);
}

gboolean on_readable(gint fd, GIOCondition, gpointer) {
  // At 256 KiB the buffer is kept in static storage instead of on the stack. Answers are handled
  // only after the reading loop has ended.
  static char bytes[1 << 18];
  for (;;) {
    ssize_t got = recv(fd, bytes, sizeof bytes, MSG_DONTWAIT);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
    if (got <= 0) {
      client.watch = 0;
      lose_connection();
      return G_SOURCE_REMOVE;
    }
    client.reader.feed({bytes, static_cast<std::size_t>(got)});
    if (static_cast<std::size_t>(got) < sizeof bytes) break;  // drained: spare the call that would say so
  }
  // Complete frames are answered now, and the start of an unfinished one waits in the reader for
  // the next wake-up. A stream the reader refuses cannot be resynchronized, so the connection is
  // given up.
  try {
    while (auto frame = client.reader.next()) answer(std::move(*frame));
  } catch (const std::runtime_error&) {
    client.watch = 0;
    lose_connection();
    return G_SOURCE_REMOVE;
  }
  return G_SOURCE_CONTINUE;
}

// Borrows the strings of post_command's caller. That is enough because the promise runs start_call
// before its constructor returns.
struct NewCall {
  const char* command;
  const char* args;
};

void start_call(JSCValue* resolve, JSCValue* reject, gpointer data) {
  auto* call = static_cast<NewCall*>(data);
  if (client.lost) {
    settle(reject, kLostText);
    return;
  }
  std::uint32_t id = client.next_id++;
  // After id 4294967295 the counter wraps to 0; the next call would get 0 and takes 1 instead,
  // leaving 2 for the one after.
  if (id == 0) id = client.next_id++;  // 0 is the greeting's
  std::string frame;
  // The frame is built before the call is recorded, so a call too long to send is rejected without
  // leaving an entry behind.
  try {
    platform::append_frame(frame, id, call->command, call->args);
  } catch (const std::length_error& error) {
    settle(reject, error.what());
    return;
  }
  // Recorded before writing, so a failed write rejects this call along with the others. The two
  // functions are only lent to this callback, hence the extra references.
  client.pending.emplace(id, PendingCall{JSC_VALUE(g_object_ref(resolve)), JSC_VALUE(g_object_ref(reject))});
  if (!write_all(frame)) lose_connection();
}

// Null strings become empty ones. The returned promise is settled by an answer, by an error in
// start_call or by the loss of the connection.
JSCValue* post_command(const char* command, const char* args, gpointer) {
  NewCall call{command ? command : "", args ? args : ""};
  return jsc_value_new_promise(jsc_context_get_current(), start_call, &call);
}

bool is_app_page(WebKitFrame* frame) {
  const char* uri = webkit_frame_get_uri(frame);
  const std::string& origin = client.origin;
  // The character after the origin must be a slash, so a longer host name that merely begins with
  // the origin does not match.
  return uri && std::strncmp(uri, origin.c_str(), origin.size()) == 0 && uri[origin.size()] == '/';
}

// A fresh global object: the application's own top-level page gets the function, fixed and frozen.
void on_window_object_cleared(WebKitScriptWorld* world, WebKitWebPage*, WebKitFrame* frame, gpointer) {
  // Frames inside the page get nothing, even when they show an application page.
  if (!webkit_frame_is_main_frame(frame) || !is_app_page(frame)) return;
  JSCContext* context = webkit_frame_get_js_context_for_script_world(frame, world);
  JSCValue* function = jsc_value_new_function(context, kFunctionName, G_CALLBACK(post_command), nullptr,
                                              nullptr, JSC_TYPE_VALUE, 2, G_TYPE_STRING, G_TYPE_STRING);
  // Looked up while the global object is fresh, before the page's scripts can replace
  // Object.freeze.
  JSCValue* freeze = jsc_context_evaluate(context, "Object.freeze", -1);
  g_object_unref(jsc_value_function_call(freeze, JSC_TYPE_VALUE, function, G_TYPE_NONE));
  JSCValue* global = jsc_context_get_global_object(context);
  // With no flags set the property is not writable, configurable or enumerable, so page code can
  // neither replace nor delete it.
  jsc_value_object_define_property_data(global, kFunctionName, JSCValuePropertyFlags{}, function);
  g_object_unref(global);
  g_object_unref(freeze);
  g_object_unref(function);
  g_object_unref(context);
}

// Builds the address as the listening side does: a zero byte, the name, and a size that ends with
// the name. Returns -1 on failure, with nothing left open.
int connect_abstract(const char* name) {
  int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::size_t length = strnlen(name, sizeof address.sun_path - 1);
  std::memcpy(address.sun_path + 1, name, length);
  auto size = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + length);
  if (connect(fd, reinterpret_cast<sockaddr*>(&address), size) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

}  // namespace

// The application passes (socket name, secret, its pages' origin). Without a connection the page keeps
// WebKit's message channel.
extern "C" G_MODULE_EXPORT void webkit_web_extension_initialize_with_user_data(WebKitWebExtension*,
                                                                               const GVariant* data) {
  auto* variant = const_cast<GVariant*>(data);
  if (!variant || !g_variant_is_of_type(variant, G_VARIANT_TYPE("(sss)"))) return;
  const char *name, *token, *origin;
  // "&s" lends strings that belong to the variant. The origin is needed for later pages and is
  // therefore copied into the client; the other two are used only during this call.
  g_variant_get(variant, "(&s&s&s)", &name, &token, &origin);
  client.fd = connect_abstract(name);
  if (client.fd < 0) return;
  client.origin = origin;
  std::string greeting;
  platform::append_frame(greeting, 0, token, {});
  // The greeting, with id 0 and the secret as its head, must be the first frame on the stream. It
  // is sent before the function can exist, so no command can overtake it.
  if (!write_all(greeting)) {
    close(client.fd);
    return;
  }
  client.watch = g_unix_fd_add(client.fd, G_IO_IN, on_readable, nullptr);
  // Connected only after the greeting went out; on the earlier returns the page never sees the
  // function.
  g_signal_connect(webkit_script_world_get_default(), "window-object-cleared",
                   G_CALLBACK(on_window_object_cleared), nullptr);
}
