#include "gtk_navigation.h"

#include <gtk/gtk.h>

#include <cstdio>

#include "../../core/navigation_policy.h"

namespace pelmar {
namespace {

// The owner's default browser or mail program shows the address (through the desktop
// portal when the host runs sandboxed); the window stays on its page.
void open_outside(WebKitWebView* view, const char* uri) {
  GtkWidget* toplevel = gtk_widget_get_toplevel(GTK_WIDGET(view));
  GtkWindow* window = gtk_widget_is_toplevel(toplevel) ? GTK_WINDOW(toplevel) : nullptr;
  GError* error = nullptr;
  if (!gtk_show_uri_on_window(window, uri, GDK_CURRENT_TIME, &error)) {
    std::fprintf(stderr, "Pelmar : adresse extérieure non ouverte (%s)\n", error->message);
    g_error_free(error);
  }
}

// True when the web view may load what `action` asks for.
bool allow(WebKitWebView* view, WebKitNavigationAction* action, NavigationTarget target, gpointer data) {
  const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
  if (uri == nullptr) return false;
  switch (decide_navigation(uri, *static_cast<const std::string*>(data), target)) {
    case NavigationVerdict::stay: return true;
    case NavigationVerdict::open_outside: open_outside(view, uri); return false;
    case NavigationVerdict::refuse: return false;
  }
  return false;
}

// Navigations of the window and of its frames, and new windows asked for by a link; the
// web view cannot tell the main frame from the others here, so all keep to the origin.
// Responses keep the web view's own handling.
gboolean on_decide_policy(WebKitWebView* view, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                          gpointer data) {
  if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE) return FALSE;
  auto* action = webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
  const auto target =
      type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION ? NavigationTarget::new_window : NavigationTarget::window;
  if (allow(view, action, target, data)) {
    webkit_policy_decision_use(decision);
  } else {
    webkit_policy_decision_ignore(decision);
  }
  return TRUE;
}

// `window.open` asks for a new view without a policy decision: the address is handed on or
// dropped, and the page gets no second window.
GtkWidget* on_create(WebKitWebView* view, WebKitNavigationAction* action, gpointer data) {
  allow(view, action, NavigationTarget::new_window, data);
  return nullptr;
}

}  // namespace

void keep_on_origin(WebKitWebView* view, const std::string& page_origin) {
  auto* origin = const_cast<std::string*>(&page_origin);
  g_signal_connect(view, "decide-policy", G_CALLBACK(on_decide_policy), origin);
  g_signal_connect(view, "create", G_CALLBACK(on_create), origin);
}

}  // namespace pelmar
