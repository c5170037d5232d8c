/*
 * Gathers what the window needs into one AppDescription: identity, policy text, marker script,
 * page address, permissions, assets and icon. The threaded entry point runs the plain one on a
 * larger stack and turns an exception or a failed start into an Error. One service origin feeds
 * both the policy and the marker, so the page is handed an origin that its connect-src allows.
 */
#include "app_description.h"

#include <exception>
#include <optional>

#include "app_identity.h"
#include "host_marker.h"
#include "stack_thread.h"

namespace pelmar {

AppDescription describe_application(const AssetTable& assets, const AssetTable& icons, PolicyVariant variant,
                                    std::string_view service_origin) {
  AppDescription d;
  d.product_name = std::string(kProductName);
  d.version = std::string(kVersion);
  d.application_id = std::string(kApplicationId);
  d.policy_variant = variant;
  auto origins = build_policy_origins();
  // A view of the caller's text, not a copy; content_policy copies it into its own string just
  // below.
  if (!service_origin.empty()) origins.service = service_origin;
  d.content_policy = content_policy(variant, origins);
  d.marker_script = host_marker_script(kVersion, service_origin);
  d.page_origin = variant == PolicyVariant::development ? std::string("http://127.0.0.1:") + PELMAR_DEV_SERVER_PORT
                                                        : std::string(kOrigin);
  d.start_url = d.page_origin + (variant == PolicyVariant::development ? "/" : "/index.html");
  // The default set of core facilities; the interface calls none of them.
  d.permissions = {"core:window:default", "core:webview:default", "core:app:default",
                   "core:path:default",   "core:image:default",   "core:resources:default",
                   "core:event:default",  "core:menu:default",    "core:tray:default"};
  d.assets = assets;
  d.asset_index.reserve(assets.size());
  // These are views into the entries' path text, so the index is valid only while that text lives.
  for (const auto& e : assets.entries()) d.asset_index.push_back(e.path);
  // The icon is optional: a missing entry or a failed decompression leaves the bytes empty and the
  // description still succeeds.
  if (const auto* icon = icons.find("/128x128@2x.png")) {
    if (auto png = decompress(*icon)) d.window_icon_png = std::move(png).value();
  }
  return d;
}

Result<AppDescription> build_description_on_thread(const AssetTable& assets, const AssetTable& icons,
                                                   PolicyVariant variant, std::string_view service_origin) {
  constexpr std::size_t kStackSize = 8u * 1024u * 1024u;
  std::optional<AppDescription> description;
  std::string failure;
  // Capturing locals by reference works because run_with_stack returns once the job has ended, so
  // they outlive it.
  const auto not_started = run_with_stack(kStackSize, [&] {
    // The job must not throw, so the exception is kept as text and description stays empty.
    try {
      description = describe_application(assets, icons, variant, service_origin);
    } catch (const std::exception& e) {
      failure = e.what();
    }
  });
  if (not_started) return Error{"fil de préparation impossible : " + not_started->message};
  if (!description) return Error{"description de l'application impossible : " + failure};
  return std::move(*description);
}

}  // namespace pelmar
