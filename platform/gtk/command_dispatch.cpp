/*
 * Turns a command posted by the page into an Invoke and routes its reply back as text. The page's
 * origin is checked first, then the arguments are parsed, and only then does the command run.
 */
#include "platform/gtk/command_dispatch.hpp"

#include <cstring>

#include "platform/gtk/run.hpp"
#include "platform/json_repeats.hpp"

namespace platform::gtk {

bool shows_app_page(WebKitWebView* view) {
  const char* uri = view ? webkit_web_view_get_uri(view) : nullptr;
  size_t length = std::strlen(app_origin);
  // The slash must follow directly, or a longer host name that begins with the origin's text would
  // match too.
  return uri && std::strncmp(uri, app_origin, length) == 0 && uri[length] == '/';
}

void dispatch_command(App& app, WebKitWebView* view, std::string command, std::string_view args_text,
                      std::function<void(const std::string&)> answer) {
  if (!shows_app_page(view)) {
    answer(R"({"ok":false,"error":"Forbidden"})");
    return;
  }
  ParsedJson args{Json::object(), {}};
  try {
    if (!args_text.empty()) args = parse_noting_repeats(args_text);
  } catch (const std::exception& error) {
    answer(Json{{"ok", false}, {"error", error.what()}}.dump());
    return;
  }
  // On the main thread the post runs the answer in place; from a worker it queues it.
  ReplySink sink = [&app, answer = std::move(answer)](InvokeReply result) {
    app.shell().post_main([answer, text = reply_object(result)] { answer(text); });
  };
  app.invoke(Invoke(std::move(command), std::move(args.value), "main", std::move(sink))
                 .with_repeated_keys(std::move(args.repeated_keys)));
}

}  // namespace platform::gtk
