// GTK 3 + WebKitGTK 4.1 back end of the platform layer.
#include <gtk/gtk.h>
#include <libsoup/soup.h>

#include <cstdio>
#include <memory>
#include <string>
#include <utility>

#include "../../core/app_identity.h"
#include "../../core/asset_table.h"
#include "../../core/navigation_policy.h"
#include "../../core/window_closing.h"
#include "../webview_app.h"
#include "compat.h"
#include "engine_settings.h"
#include "gobject_ptr.h"
#include "gtk_navigation.h"
#include "gtk_permissions.h"
#include "render_probe.h"
#include "startup_stages.h"

namespace pelmar {
namespace {

struct App {
  const AppDescription* description = nullptr;
  GtkWidget* window = nullptr;
  WebKitWebView* view = nullptr;
  WindowClosing closing;
  // While the page writes its waiting saves: the call into the page and the bound on it.
  GObjectPtr<GCancellable> saves_call;
  guint saves_timer = 0;
};

void answer_scheme_request(WebKitURISchemeRequest* request, gpointer data) {
  const auto* app = static_cast<const App*>(data);
  const char* path = webkit_uri_scheme_request_get_path(request);
  auto served = serve(app->description->assets, path != nullptr && *path != '\0' ? path : "/");
  if (!served) {
    GError* error = g_error_new_literal(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, served.error().c_str());
    webkit_uri_scheme_request_finish_error(request, error);
    g_error_free(error);
    return;
  }
  auto asset = std::move(served).value();
  const auto length = static_cast<gint64>(asset.body.size());
  auto* holder = new std::vector<unsigned char>(std::move(asset.body));
  GBytes* bytes = g_bytes_new_with_free_func(
      holder->data(), holder->size(), [](gpointer p) { delete static_cast<std::vector<unsigned char>*>(p); }, holder);
  GObjectPtr<GInputStream> stream(g_memory_input_stream_new_from_bytes(bytes));
  g_bytes_unref(bytes);

  GObjectPtr<WebKitURISchemeResponse> response(webkit_uri_scheme_response_new(stream.get(), length));
  webkit_uri_scheme_response_set_status(response.get(), 200, nullptr);
  const std::string media_type(asset.media_type);
  webkit_uri_scheme_response_set_content_type(response.get(), media_type.c_str());
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  soup_message_headers_append(headers, "Content-Type", media_type.c_str());
  soup_message_headers_append(headers, "X-Content-Type-Options", "nosniff");
  if (asset.has_policy) {
    soup_message_headers_append(headers, "Content-Security-Policy", app->description->content_policy.c_str());
  }
  webkit_uri_scheme_response_set_http_headers(response.get(), headers);  // takes the headers
  webkit_uri_scheme_request_finish_with_response(request, response.get());
}

WebKitWebView* give_view_to_automation(WebKitAutomationSession*, gpointer data) {
  return static_cast<App*>(data)->view;
}

void on_automation_started(WebKitWebContext*, WebKitAutomationSession* session, gpointer data) {
  const auto* app = static_cast<App*>(data);
  WebKitApplicationInfo* info = webkit_application_info_new();
  webkit_application_info_set_name(info, app->description->product_name.c_str());
  webkit_application_info_set_version(info, PELMAR_VERSION_MAJOR, PELMAR_VERSION_MINOR, PELMAR_VERSION_PATCH);
  webkit_automation_session_set_application_info(session, info);
  webkit_application_info_unref(info);
  g_signal_connect(session, "create-web-view", G_CALLBACK(give_view_to_automation), data);
}

void apply(App* app, CloseStep step);

void on_saves_settled(GObject* view, GAsyncResult* result, gpointer data) {
  GError* error = nullptr;
  if (JSCValue* value = webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(view), result, &error)) {
    g_object_unref(value);
  }
  const bool cancelled = error != nullptr && g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED);
  if (error != nullptr) g_error_free(error);
  // A page that failed or went away has nothing more to write; a cancelled call means the window has ended.
  if (!cancelled) {
    auto* app = static_cast<App*>(data);
    apply(app, app->closing.saves_ended());
  }
}

gboolean on_saves_wait_over(gpointer data) {
  auto* app = static_cast<App*>(data);
  app->saves_timer = 0;
  apply(app, app->closing.saves_ended());
  return G_SOURCE_REMOVE;
}

// The page writes the device saves still waiting for their quiet time, and the host waits
// for them, bounded, before the window and with it the page end.
void flush_page(App* app) {
  app->saves_call = GObjectPtr<GCancellable>(g_cancellable_new());
  const std::string script = closing_saves_script();
  webkit_web_view_call_async_javascript_function(app->view, script.c_str(), -1, nullptr, nullptr, nullptr,
                                                 app->saves_call.get(), on_saves_settled, app);
  app->saves_timer = g_timeout_add(static_cast<guint>(kClosingSavesLimit.count()), on_saves_wait_over, app);
}

void close_window(App* app) {
  if (app->saves_timer != 0) g_source_remove(std::exchange(app->saves_timer, 0));
  if (app->saves_call) g_cancellable_cancel(app->saves_call.get());
  if (app->window != nullptr) gtk_widget_destroy(app->window);
}

void apply(App* app, CloseStep step) {
  switch (step) {
    case CloseStep::ask_page:
      webkit_web_view_try_close(app->view);  // emits "close" unless the owner chooses to stay
      break;
    case CloseStep::flush_page: flush_page(app); break;
    case CloseStep::close_window: close_window(app); break;
    case CloseStep::nothing: break;
  }
}

// Closing the window asks the page first, so that it can warn about operations still waiting
// to be sent; a page that no longer answers does not keep the window open.
gboolean on_delete_event(GtkWidget*, GdkEvent*, gpointer data) {
  auto* app = static_cast<App*>(data);
  const bool responsive = app->view != nullptr && webkit_web_view_get_is_web_process_responsive(app->view);
  apply(app, app->closing.close_requested(responsive));
  return TRUE;
}

void on_leave_answer(GtkDialog* box, gint response, gpointer data) {
  auto* dialog = static_cast<WebKitScriptDialog*>(data);
  webkit_script_dialog_confirm_set_confirmed(dialog, response == GTK_RESPONSE_ACCEPT);
  webkit_script_dialog_close(dialog);
  webkit_script_dialog_unref(dialog);
  gtk_widget_destroy(GTK_WIDGET(box));
}

// The page's leave warning, asked in French rather than in the engine's own words.
gboolean on_script_dialog(WebKitWebView*, WebKitScriptDialog* dialog, gpointer data) {
  if (webkit_script_dialog_get_dialog_type(dialog) != WEBKIT_SCRIPT_DIALOG_BEFORE_UNLOAD_CONFIRM) return FALSE;
  auto* app = static_cast<App*>(data);
  GtkWidget* box =
      gtk_message_dialog_new(GTK_WINDOW(app->window),
                             static_cast<GtkDialogFlags>(GTK_DIALOG_MODAL | GTK_DIALOG_DESTROY_WITH_PARENT),
                             GTK_MESSAGE_QUESTION, GTK_BUTTONS_NONE, "Quitter Pelmar ?");
  gtk_message_dialog_format_secondary_text(GTK_MESSAGE_DIALOG(box), "%s",
                                           "Une opération attend encore. Si vous quittez maintenant, elle ne sera "
                                           "pas faite.");
  gtk_dialog_add_buttons(GTK_DIALOG(box), "Rester", GTK_RESPONSE_CANCEL, "Quitter", GTK_RESPONSE_ACCEPT, nullptr);
  gtk_dialog_set_default_response(GTK_DIALOG(box), GTK_RESPONSE_CANCEL);
  webkit_script_dialog_ref(dialog);
  g_signal_connect(box, "response", G_CALLBACK(on_leave_answer), dialog);
  gtk_widget_show(box);
  return TRUE;
}

// The page may be closed (its leave warning passed, or an automation session closed it).
void on_view_close(WebKitWebView*, gpointer data) {
  auto* app = static_cast<App*>(data);
  apply(app, app->closing.page_agreed());
}

void set_window_icon(GtkWindow* window, const std::vector<unsigned char>& png) {
  if (png.empty()) return;
  GObjectPtr<GdkPixbufLoader> loader(gdk_pixbuf_loader_new());
  if (gdk_pixbuf_loader_write(loader.get(), png.data(), png.size(), nullptr) &&
      gdk_pixbuf_loader_close(loader.get(), nullptr)) {
    if (GdkPixbuf* pixbuf = gdk_pixbuf_loader_get_pixbuf(loader.get())) gtk_window_set_icon(window, pixbuf);
  } else {
    gdk_pixbuf_loader_close(loader.get(), nullptr);
  }
}

// Files the interface offers for download are saved where the owner chooses, under the name
// the page gives (already cleaned of characters a file system refuses).
gboolean on_decide_destination(WebKitDownload* download, gchar* suggested_name, gpointer data) {
  auto* app = static_cast<App*>(data);
  GtkFileChooserNative* chooser = gtk_file_chooser_native_new("Enregistrer le fichier", GTK_WINDOW(app->window),
                                                              GTK_FILE_CHOOSER_ACTION_SAVE, "Enregistrer", "Annuler");
  GtkFileChooser* files = GTK_FILE_CHOOSER(chooser);
  gtk_file_chooser_set_do_overwrite_confirmation(files, TRUE);
  const char* folder = g_get_user_special_dir(G_USER_DIRECTORY_DOWNLOAD);
  gtk_file_chooser_set_current_folder(files, folder != nullptr ? folder : g_get_home_dir());
  if (suggested_name != nullptr && *suggested_name != '\0') gtk_file_chooser_set_current_name(files, suggested_name);
  if (gtk_native_dialog_run(GTK_NATIVE_DIALOG(chooser)) == GTK_RESPONSE_ACCEPT) {
    gchar* uri = gtk_file_chooser_get_uri(files);
    webkit_download_set_allow_overwrite(download, TRUE);  // the chooser has asked already
    webkit_download_set_destination(download, uri);
    g_free(uri);
  } else {
    webkit_download_cancel(download);
  }
  g_object_unref(chooser);
  return TRUE;
}

void on_download_started(WebKitWebContext*, WebKitDownload* download, gpointer data) {
  g_signal_connect(download, "decide-destination", G_CALLBACK(on_decide_destination), data);
}

std::string storage_folder(const char* base) {
  gchar* path = g_build_filename(base, std::string(kApplicationId).c_str(), nullptr);
  std::string out(path);
  g_free(path);
  return out;
}

}  // namespace

Result<int> run_webview_app(const AppDescription& description, const PlatformOptions& options) {
  if (options.report_stages) report_stage("host-started");
  // The drawing path is the engine's first decision: it is taken before GTK and the engine start.
  const RenderChoice rendering = choose_render_path(probe_render_facts());
  prepare_render_path(rendering);
  std::fprintf(stderr, "%s\n", describe(rendering).c_str());
  if (!gtk_init_check(nullptr, nullptr)) return Error{"aucun affichage graphique n'est disponible"};
  if (options.report_stages) report_stage("gtk-ready");

  App app;
  app.description = &description;

  // Local storage and the indexed database persist in the per-user folders of the application.
  const std::string data_dir = storage_folder(g_get_user_data_dir());
  const std::string cache_dir = storage_folder(g_get_user_cache_dir());
  GObjectPtr<WebKitWebsiteDataManager> data_manager(
      WEBKIT_WEBSITE_DATA_MANAGER(g_object_new(WEBKIT_TYPE_WEBSITE_DATA_MANAGER, "base-data-directory",
                                               data_dir.c_str(), "base-cache-directory", cache_dir.c_str(), nullptr)));
  if (!data_manager) return Error{"stockage local indisponible"};
  GObjectPtr<WebKitWebContext> context = new_web_context(data_manager.get());
  if (!context) return Error{"le moteur web ne peut pas être créé"};

  // Recent engines bypass a custom scheme's handler for fetches unless it is secure and CORS-enabled.
  const std::string scheme(kScheme);
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(context.get());
  webkit_security_manager_register_uri_scheme_as_secure(security, scheme.c_str());
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, scheme.c_str());
  webkit_web_context_register_uri_scheme(context.get(), scheme.c_str(), answer_scheme_request, &app, nullptr);

  g_signal_connect(context.get(), "download-started", G_CALLBACK(on_download_started), &app);

  if (options.allow_automation) {
    webkit_web_context_set_automation_allowed(context.get(), TRUE);
    g_signal_connect(context.get(), "automation-started", G_CALLBACK(on_automation_started), &app);
  }

  GObjectPtr<WebKitUserContentManager> content(webkit_user_content_manager_new());
  // Only the page's own origin gets the marker, should any other page ever be shown.
  const std::string own_pages = page_url_pattern(description.page_origin);
  const gchar* const marker_pages[] = {own_pages.c_str(), nullptr};
  WebKitUserScript* script =
      webkit_user_script_new(description.marker_script.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                             WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, marker_pages, nullptr);
  webkit_user_content_manager_add_script(content.get(), script);
  webkit_user_script_unref(script);
  if (options.report_stages) forward_page_stages(content.get());

  auto* view_widget =
      GTK_WIDGET(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context.get(), "user-content-manager", content.get(),
                              "is-controlled-by-automation", options.allow_automation ? TRUE : FALSE, nullptr));
  if (view_widget == nullptr) return Error{"la vue web ne peut pas être créée"};
  app.view = WEBKIT_WEB_VIEW(view_widget);
  WebKitSettings* settings = webkit_web_view_get_settings(app.view);
  webkit_settings_set_enable_developer_extras(settings, description.policy_variant == PolicyVariant::development);
  webkit_settings_set_javascript_can_access_clipboard(settings, FALSE);
  apply_render_path(settings, rendering);
  // Voice notes and dictations record from the microphone, which the engine keeps off unless asked;
  // what the page may use is answered by answer_permissions. The test build records from the
  // engine's fake devices, so that its tests run on a machine without a microphone.
  webkit_settings_set_enable_media_stream(settings, TRUE);
  if (options.allow_automation) webkit_settings_set_enable_mock_capture_devices(settings, TRUE);

  const auto& w = description.window;
  app.window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_widget_set_name(app.window, w.label.c_str());
  gtk_window_set_title(GTK_WINDOW(app.window), w.title.c_str());
  gtk_window_set_default_size(GTK_WINDOW(app.window), w.width, w.height);
  gtk_window_set_resizable(GTK_WINDOW(app.window), w.resizable ? TRUE : FALSE);
  GdkGeometry hints{};
  hints.min_width = w.min_width;
  hints.min_height = w.min_height;
  gtk_window_set_geometry_hints(GTK_WINDOW(app.window), nullptr, &hints, GDK_HINT_MIN_SIZE);
  gtk_widget_set_size_request(view_widget, w.min_width, w.min_height);
  gtk_container_add(GTK_CONTAINER(app.window), view_widget);
  set_window_icon(GTK_WINDOW(app.window), description.window_icon_png);

  g_signal_connect(app.window, "destroy", G_CALLBACK(+[](GtkWidget*, gpointer data) {
                     static_cast<App*>(data)->window = nullptr;
                     gtk_main_quit();
                   }),
                   &app);
  g_signal_connect(app.window, "delete-event", G_CALLBACK(on_delete_event), &app);
  g_signal_connect(app.view, "close", G_CALLBACK(on_view_close), &app);
  g_signal_connect(app.view, "script-dialog", G_CALLBACK(on_script_dialog), &app);
  keep_on_origin(app.view, description.page_origin);
  answer_permissions(app.view, description.page_origin);

  webkit_web_view_load_uri(app.view, description.start_url.c_str());
  gtk_widget_show_all(app.window);
  gtk_widget_grab_focus(view_widget);
  if (options.report_stages) report_stage("window-shown");
  gtk_main();
  return 0;
}

}  // namespace pelmar
