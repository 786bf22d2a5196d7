/*
 * Intercepts the web view's navigation decisions and sends some links to the system's default
 * handler. The handler returns FALSE to leave a decision to WebKit, and TRUE once it has settled
 * it.
 */
#include "platform/gtk/link_clicks.hpp"

#include <cstdio>
#include <string>

namespace platform::gtk {

namespace {

bool is_web_url(const char* uri) {
  std::string text = uri ? uri : "";
  return text.starts_with("http://") || text.starts_with("https://");
}

gboolean on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                          gpointer data) {
  // Other decision types, such as responses, are not navigation decisions and must leave before
  // the cast below.
  if (type != WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION &&
      type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION)
    return FALSE;
  WebKitNavigationAction* action =
      webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
  bool new_window = type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION;
  // Modifiers count only for a clicked link, so a reload with Ctrl held stays in the view.
  bool modified =
      webkit_navigation_action_get_navigation_type(action) == WEBKIT_NAVIGATION_TYPE_LINK_CLICKED &&
      (webkit_navigation_action_get_modifiers(action) & (GDK_CONTROL_MASK | GDK_SHIFT_MASK));
  if (!new_window && !modified) return FALSE;
  const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
  // Ignored before the scheme is checked, so a "mailto:" link in a new window is neither loaded
  // nor opened.
  webkit_policy_decision_ignore(decision);
  if (!is_web_url(uri)) return TRUE;
  // An exception must not travel through the C code that emits the signal.
  try {
    static_cast<App*>(data)->shell().open_external(uri);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "[opener] %s\n", error.what());
  }
  return TRUE;
}

}  // namespace

void handle_link_clicks(WebKitWebView* view, App& app) {
  g_signal_connect(view, "decide-policy", G_CALLBACK(on_decide_policy), &app);
}

}  // namespace platform::gtk
