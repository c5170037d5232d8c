#include "app_description.h"

#include <pthread.h>

#include <cstring>
#include <exception>
#include <optional>

#include "app_identity.h"
#include "host_marker.h"

namespace pelmar {

AppDescription describe_application(const AssetTable& assets, const AssetTable& icons, PolicyVariant variant,
                                    std::string_view service_origin) {
  AppDescription d;
  d.product_name = std::string(kProductName);
  d.version = std::string(kVersion);
  d.application_id = std::string(kApplicationId);
  d.policy_variant = variant;
  auto origins = build_policy_origins();
  if (!service_origin.empty()) origins.service = service_origin;
  d.content_policy = content_policy(variant, origins);
  d.marker_script = host_marker_script(kVersion, service_origin);
  d.start_url = variant == PolicyVariant::development
                    ? std::string("http://127.0.0.1:") + PELMAR_DEV_SERVER_PORT + "/"
                    : std::string(kOrigin) + "/index.html";
  // The default set of core facilities; the interface calls none of them.
  d.permissions = {"core:window:default", "core:webview:default", "core:app:default",
                   "core:path:default",   "core:image:default",   "core:resources:default",
                   "core:event:default",  "core:menu:default",    "core:tray:default"};
  d.assets = assets;
  d.asset_index.reserve(assets.size());
  for (const auto& e : assets.entries()) d.asset_index.push_back(e.path);
  if (const auto* icon = icons.find("/128x128@2x.png")) {
    if (auto png = decompress(*icon)) d.window_icon_png = std::move(png).value();
  }
  return d;
}

namespace {

struct Job {
  const AssetTable* assets;
  const AssetTable* icons;
  PolicyVariant variant;
  std::string_view service_origin;
  std::optional<AppDescription> description;
  std::string failure;
};

void* run_job(void* arg) {
  auto* job = static_cast<Job*>(arg);
  try {
    job->description = describe_application(*job->assets, *job->icons, job->variant, job->service_origin);
  } catch (const std::exception& e) {
    job->failure = e.what();
  }
  return nullptr;
}

}  // namespace

Result<AppDescription> build_description_on_thread(const AssetTable& assets, const AssetTable& icons,
                                                   PolicyVariant variant, std::string_view service_origin) {
  constexpr std::size_t kStackSize = 8u * 1024u * 1024u;
  Job job{&assets, &icons, variant, service_origin, std::nullopt, {}};
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  pthread_attr_setstacksize(&attr, kStackSize);
  pthread_t thread;
  const int rc = pthread_create(&thread, &attr, run_job, &job);
  pthread_attr_destroy(&attr);
  if (rc != 0) return Error{std::string("fil de préparation impossible : ") + std::strerror(rc)};
  pthread_join(thread, nullptr);
  if (!job.description) return Error{"description de l'application impossible : " + job.failure};
  return std::move(*job.description);
}

}  // namespace pelmar
