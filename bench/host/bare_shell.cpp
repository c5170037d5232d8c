// The bare engine the host is measured against: one GTK window of the host's size with a
// WebKitGTK view in the engine's default settings, showing the interface's build output
// (`dist/`) from the files, under the host's private origin so that it calls the same service.
// Nothing of the host's own: no compressed table, no content policy, no tuning. It reports the
// same start-up stages as the host's automation build, and lets a WebDriver drive it.
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <string>

#include "media_types.h"
#include "startup_stages.h"

namespace {

std::string dist_dir() {
  const char* set = g_getenv("PELMAR_DIST");
  return set != nullptr && *set != '\0' ? set : PELMAR_DIST_DIR;
}

// The host's lookup, reduced: the path itself, else the page (every route opens the interface).
void serve_file(WebKitURISchemeRequest* request, gpointer data) {
  const auto* root = static_cast<const std::string*>(data);
  std::string path = webkit_uri_scheme_request_get_path(request);
  if (path.empty() || path == "/" || path.find("..") != std::string::npos) path = "/index.html";
  gchar* contents = nullptr;
  gsize length = 0;
  if (!g_file_get_contents((*root + path).c_str(), &contents, &length, nullptr)) {
    path = "/index.html";
    g_file_get_contents((*root + path).c_str(), &contents, &length, nullptr);
  }
  GInputStream* stream = g_memory_input_stream_new_from_data(contents, static_cast<gssize>(length), g_free);
  const std::string type(pelmar::media_type_for(path));
  webkit_uri_scheme_request_finish(request, stream, static_cast<gint64>(length), type.c_str());
  g_object_unref(stream);
}

WebKitWebView* give_view(WebKitAutomationSession*, gpointer view) { return WEBKIT_WEB_VIEW(view); }

void on_automation(WebKitWebContext*, WebKitAutomationSession* session, gpointer view) {
  g_signal_connect(session, "create-web-view", G_CALLBACK(give_view), view);
}

}  // namespace

int main(int argc, char** argv) {
  pelmar::report_stage("host-started");
  gtk_init(&argc, &argv);
  pelmar::report_stage("gtk-ready");
  static const std::string root = dist_dir();

  WebKitWebContext* context = webkit_web_context_get_default();
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
  webkit_security_manager_register_uri_scheme_as_secure(security, "pelmar");
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, "pelmar");
  webkit_web_context_register_uri_scheme(context, "pelmar", serve_file, const_cast<std::string*>(&root), nullptr);

  // The interface lays itself out for the desktop when it finds the host's marker.
  WebKitUserContentManager* content = webkit_user_content_manager_new();
  WebKitUserScript* marker =
      webkit_user_script_new("globalThis.__PELMAR_HOST__ = Object.freeze({});", WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                             WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
  webkit_user_content_manager_add_script(content, marker);
  webkit_user_script_unref(marker);
  pelmar::forward_page_stages(content);

  // Open to a WebDriver as the host's automation build is, the build the benches measure.
  auto* view = GTK_WIDGET(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context, "user-content-manager", content,
                                       "is-controlled-by-automation", TRUE, nullptr));
  webkit_web_context_set_automation_allowed(context, TRUE);
  g_signal_connect(context, "automation-started", G_CALLBACK(on_automation), view);

  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_default_size(GTK_WINDOW(window), 1280, 800);
  gtk_container_add(GTK_CONTAINER(window), view);
  g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
  g_signal_connect_swapped(view, "close", G_CALLBACK(gtk_widget_destroy), window);
  webkit_web_view_load_uri(WEBKIT_WEB_VIEW(view), "pelmar://localhost/index.html");
  gtk_widget_show_all(window);
  pelmar::report_stage("window-shown");
  gtk_main();
  return 0;
}
