#include "media_permission.h"

#include "navigation_policy.h"

namespace pelmar {

PermissionVerdict decide_permission(const PermissionAsk& ask, std::string_view page_uri, std::string_view page_origin) {
  const bool microphone_only = ask.kind == PermissionKind::user_media && ask.audio && !ask.video && !ask.display;
  // The page must be one the window stays on, that is of its own origin; a page made from a
  // blob: address is not the interface.
  const bool own_page = !page_uri.starts_with("blob:") &&
                        decide_navigation(page_uri, page_origin, NavigationTarget::window) == NavigationVerdict::stay;
  return microphone_only && own_page ? PermissionVerdict::allow : PermissionVerdict::deny;
}

}  // namespace pelmar
