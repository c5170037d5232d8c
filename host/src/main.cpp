// Pelmar desktop host: one window, the embedded interface, a strict content policy.
#include <cstdio>
#include <exception>
#include <string>

#include "core/app_description.h"
#include "core/asset_table.h"
#include "platform/webview_app.h"

namespace {

int fail(const std::string& reason) {
  std::fprintf(stderr, "Impossible de démarrer l'application Pelmar : %s\n", reason.c_str());
  return 1;
}

}  // namespace

int main() {
  using namespace pelmar;
#ifdef PELMAR_HOST_DEVELOPMENT
  constexpr auto variant = PolicyVariant::development;
#else
  constexpr auto variant = PolicyVariant::release;
#endif
  PlatformOptions options;
#ifdef PELMAR_HOST_AUTOMATION
  options.allow_automation = true;
  options.report_stages = true;
#endif
  try {
    auto description = build_description_on_thread(embedded_assets(), icon_assets(), variant);
    if (!description) return fail(description.error());
    auto status = run_webview_app(description.value(), options);
    if (!status) return fail(status.error());
    return status.value();
  } catch (const std::exception& e) {
    return fail(e.what());
  }
}
