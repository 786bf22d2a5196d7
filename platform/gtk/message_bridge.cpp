/*
 * Connects a page function to dispatch_command over a WebKit script message handler.
 * register_message_bridge puts one token both in the Bridge and in a script injected at document
 * start; on_message compares the two, splits the message and starts the command. The answer may
 * come after on_message has returned.
 */
#include "platform/gtk/message_bridge.hpp"

#include <string>
#include <string_view>

#include "platform/gtk/command_dispatch.hpp"
#include "platform/gtk/run.hpp"
#include "platform/random_token.hpp"

namespace platform::gtk {

namespace {

constexpr const char* kHandlerName = "velmoraIpc";

struct Bridge {
  App* app;
  WebKitWebView* view;
  std::string token;
};

// Defines `__velmoraIpc(command, argsText)` in the top-level page, before any of its own scripts run.
std::string page_script(const std::string& token) {
  // The token goes unescaped into a quoted script string and ends at the message's first newline,
  // so it must contain no quote, backslash or newline. If the function exists already, the script
  // leaves it in place.
  return "(() => { if (window.__velmoraIpc) return; const handler = window.webkit.messageHandlers." +
         std::string(kHandlerName) + "; const token = '" + token +
         "'; Object.defineProperty(window, '__velmoraIpc', { value: Object.freeze((command, args) => "
         "handler.postMessage(token + '\\n' + command + '\\n' + args)) }); })();";
}

void answer(WebKitScriptMessageReply* reply, JSCContext* context, const std::string& text) {
  JSCValue* value = jsc_value_new_string(context, text.c_str());
  webkit_script_message_reply_return_value(reply, value);
  g_object_unref(value);
}

// The message is "<token>\n<command>\n<arguments as JSON>".
gboolean on_message(WebKitUserContentManager*, JSCValue* value, WebKitScriptMessageReply* reply,
                    gpointer data) {
  auto* bridge = static_cast<Bridge*>(data);
  JSCContext* context = jsc_value_get_context(value);
  // A value that is not a string becomes an empty message, which has no newline and is refused
  // below.
  char* raw = jsc_value_is_string(value) ? jsc_value_to_string(value) : nullptr;
  std::string message = raw ? raw : "";
  g_free(raw);
  size_t first = message.find('\n');
  // A missing first newline is passed on as npos, since npos + 1 would wrap to 0 and search from
  // the start.
  size_t second = first == std::string::npos ? first : message.find('\n', first + 1);
  if (second == std::string::npos || std::string_view(message).substr(0, first) != bridge->token) {
    answer(reply, context, R"({"ok":false,"error":"Forbidden"})");
    return TRUE;
  }
  // The command may answer later, so the reply and the context are kept alive until the lambda has
  // used them.
  webkit_script_message_reply_ref(reply);
  g_object_ref(context);
  // For "t\nopen\n{}" first is 1 and second is 6: the command is the 4 characters from 2, and the
  // arguments start at 7.
  dispatch_command(*bridge->app, bridge->view, message.substr(first + 1, second - first - 1),
                   std::string_view(message).substr(second + 1), [reply, context](const std::string& text) {
                     answer(reply, context, text);
                     webkit_script_message_reply_unref(reply);
                     g_object_unref(context);
                   });
  // TRUE tells WebKit that the reply is taken care of, now or later.
  return TRUE;
}

}  // namespace

void register_message_bridge(WebKitWebView* view, App& app) {
  WebKitUserContentManager* manager = webkit_web_view_get_user_content_manager(view);
  auto* bridge = new Bridge{&app, view, random_token()};
  std::string signal = std::string("script-message-with-reply-received::") + kHandlerName;
  // The closure owns the bridge and deletes it when the signal handler goes away.
  g_signal_connect_data(
      manager, signal.c_str(), G_CALLBACK(on_message), bridge,
      [](gpointer p, GClosure*) { delete static_cast<Bridge*>(p); }, GConnectFlags{});
  // Registered after the signal is connected, so no message arrives without a receiver.
  webkit_user_content_manager_register_script_message_handler_with_reply(manager, kHandlerName, nullptr);
  std::string pages = std::string(app_origin) + "/*";
  const char* allowed[] = {pages.c_str(), nullptr};
  WebKitUserScript* script =
      webkit_user_script_new(page_script(bridge->token).c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                             WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, allowed, nullptr);
  webkit_user_content_manager_add_script(manager, script);
  webkit_user_script_unref(script);
}

}  // namespace platform::gtk
