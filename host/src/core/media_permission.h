#pragma once
// Which of the page's requests for a device or a right the window grants. The interface records
// voice notes and dictations, so the microphone alone is granted, and only to the window's own
// page; the camera, the screen, places, notifications and everything else are refused (photos
// come through the file chooser, which needs no right).
#include <string_view>

namespace pelmar {

enum class PermissionKind { user_media, device_info, geolocation, notification, pointer_lock, clipboard, other };

struct PermissionAsk {
  PermissionKind kind = PermissionKind::other;
  // For user media: the devices asked for.
  bool audio = false, video = false, display = false;
};

enum class PermissionVerdict { allow, deny };

// `page_uri` is the address of the page that asks, `page_origin` the window's own origin.
PermissionVerdict decide_permission(const PermissionAsk& ask, std::string_view page_uri, std::string_view page_origin);

}  // namespace pelmar
