// Pelmar desktop host: one window, the embedded interface, a strict content policy.
#include <cstdio>
#include <exception>
#include <string>
#include <string_view>

#include "core/app_description.h"
#include "core/asset_table.h"
#include "platform/webview_app.h"

namespace {

int fail(const std::string& reason) {
  std::fprintf(stderr, "Impossible de démarrer l'application Pelmar : %s\n", reason.c_str());
  return 1;
}

#ifdef PELMAR_HOST_AUTOMATION
// The automation build is told the service's origin at start (`--service-origin=ORIGIN`), so that
// its tests run a service on any free port; the release build keeps the origin it was built with.
constexpr std::string_view kServiceOriginArgument = "--service-origin=";

pelmar::Result<std::string_view> service_origin_argument(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg(argv[i]);
    if (!arg.starts_with(kServiceOriginArgument)) continue;
    const auto origin = arg.substr(kServiceOriginArgument.size());
    if (!pelmar::is_service_origin(origin))
      return pelmar::Error{"origine du service invalide : " + std::string(origin)};
    return origin;
  }
  return std::string_view{};
}
#endif

}  // namespace

int main([[maybe_unused]] int argc, [[maybe_unused]] char** argv) {
  using namespace pelmar;
#ifdef PELMAR_HOST_DEVELOPMENT
  constexpr auto variant = PolicyVariant::development;
#else
  constexpr auto variant = PolicyVariant::release;
#endif
  PlatformOptions options;
  std::string_view service_origin;
#ifdef PELMAR_HOST_AUTOMATION
  options.allow_automation = true;
  options.report_stages = true;
  auto given = service_origin_argument(argc, argv);
  if (!given) return fail(given.error());
  service_origin = given.value();
#endif
  try {
    auto description = build_description_on_thread(embedded_assets(), icon_assets(), variant, service_origin);
    if (!description) return fail(description.error());
    auto status = run_webview_app(description.value(), options);
    if (!status) return fail(status.error());
    return status.value();
  } catch (const std::exception& e) {
    return fail(e.what());
  }
}
