// The window grants the microphone to its own page alone, and nothing else to anyone.
#include "media_permission.h"

#include <gtest/gtest.h>

namespace pelmar {
namespace {

TEST(MediaPermission, TheMicrophoneForTheOwnPageOnly) {
  constexpr std::string_view origin = "pelmar://localhost";
  const PermissionAsk microphone{PermissionKind::user_media, true, false, false};
  struct Case {
    const char* name;
    PermissionAsk ask;
    std::string_view page;
    PermissionVerdict verdict;
  };
  const Case cases[] = {
      {"the microphone for the interface", microphone, "pelmar://localhost/", PermissionVerdict::allow},
      {"the microphone on another screen of it", microphone, "pelmar://localhost/index.html#terrain",
       PermissionVerdict::allow},
      {"the origin in capitals, as the view may write it", microphone, "PELMAR://LOCALHOST/", PermissionVerdict::allow},
      {"microphone and camera together",
       {PermissionKind::user_media, true, true, false},
       "pelmar://localhost/",
       PermissionVerdict::deny},
      {"the camera", {PermissionKind::user_media, false, true, false}, "pelmar://localhost/", PermissionVerdict::deny},
      {"the screen", {PermissionKind::user_media, false, false, true}, "pelmar://localhost/", PermissionVerdict::deny},
      {"the screen with its sound",
       {PermissionKind::user_media, true, false, true},
       "pelmar://localhost/",
       PermissionVerdict::deny},
      {"no device at all",
       {PermissionKind::user_media, false, false, false},
       "pelmar://localhost/",
       PermissionVerdict::deny},
      {"the microphone for a web page", microphone, "https://localhost/", PermissionVerdict::deny},
      {"the microphone for a look-alike host", microphone, "pelmar://localhost.example/", PermissionVerdict::deny},
      {"the microphone for another port", microphone, "pelmar://localhost:8080/", PermissionVerdict::deny},
      {"the microphone for a page made from a blob", microphone, "blob:pelmar://localhost/1234",
       PermissionVerdict::deny},
      {"the microphone for an inline document", microphone, "data:text/html,x", PermissionVerdict::deny},
      {"the microphone for no page", microphone, "", PermissionVerdict::deny},
      {"the list of devices", {PermissionKind::device_info}, "pelmar://localhost/", PermissionVerdict::deny},
      {"places", {PermissionKind::geolocation}, "pelmar://localhost/", PermissionVerdict::deny},
      {"notifications", {PermissionKind::notification}, "pelmar://localhost/", PermissionVerdict::deny},
      {"the pointer", {PermissionKind::pointer_lock}, "pelmar://localhost/", PermissionVerdict::deny},
      {"the clipboard", {PermissionKind::clipboard}, "pelmar://localhost/", PermissionVerdict::deny},
      {"anything else", {PermissionKind::other, true}, "pelmar://localhost/", PermissionVerdict::deny},
  };
  for (const auto& c : cases) EXPECT_EQ(decide_permission(c.ask, c.page, origin), c.verdict) << c.name;
}

}  // namespace
}  // namespace pelmar
