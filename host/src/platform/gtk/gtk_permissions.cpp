/*
 * Turns each permission request of the web view into a PermissionAsk, has decide_permission judge
 * it with the view's current address and the page origin, and allows or denies it within the same
 * signal.
 */
#include "gtk_permissions.h"

#include "../../core/media_permission.h"

namespace pelmar {

namespace {
// A request of a type not tested here keeps the kind a fresh PermissionAsk starts with; the audio,
// video and display flags are filled in for user media alone.
PermissionAsk ask_of(WebKitPermissionRequest* request) {
  PermissionAsk ask;
  if (WEBKIT_IS_USER_MEDIA_PERMISSION_REQUEST(request)) {
    auto* media = WEBKIT_USER_MEDIA_PERMISSION_REQUEST(request);
    ask.kind = PermissionKind::user_media;
    ask.audio = webkit_user_media_permission_is_for_audio_device(media) != FALSE;
    ask.video = webkit_user_media_permission_is_for_video_device(media) != FALSE;
    ask.display = webkit_user_media_permission_is_for_display_device(media) != FALSE;
  } else if (WEBKIT_IS_DEVICE_INFO_PERMISSION_REQUEST(request)) {
    ask.kind = PermissionKind::device_info;
  } else if (WEBKIT_IS_GEOLOCATION_PERMISSION_REQUEST(request)) {
    ask.kind = PermissionKind::geolocation;
  } else if (WEBKIT_IS_NOTIFICATION_PERMISSION_REQUEST(request)) {
    ask.kind = PermissionKind::notification;
  } else if (WEBKIT_IS_POINTER_LOCK_PERMISSION_REQUEST(request)) {
    ask.kind = PermissionKind::pointer_lock;
  } else if (WEBKIT_IS_CLIPBOARD_PERMISSION_REQUEST(request)) {
    ask.kind = PermissionKind::clipboard;
  }
  return ask;
}

gboolean on_permission_request(WebKitWebView* view, WebKitPermissionRequest* request, gpointer data) {
  const auto& origin = *static_cast<const std::string*>(data);
  // The view has no address before its first load; the decision then gets an empty string instead
  // of a null.
  const char* uri = webkit_web_view_get_uri(view);
  if (decide_permission(ask_of(request), uri ? uri : "", origin) == PermissionVerdict::allow)
    webkit_permission_request_allow(request);
  else webkit_permission_request_deny(request);
  return TRUE;  // answered here: no default prompt
}
}  // namespace

void answer_permissions(WebKitWebView* view, const std::string& page_origin) {
  // The cast just fits the string's address into the signal's data: nothing is copied, and the
  // handler reads it as const again.
  auto* origin = const_cast<std::string*>(&page_origin);
  g_signal_connect(view, "permission-request", G_CALLBACK(on_permission_request), origin);
}

}  // namespace pelmar
