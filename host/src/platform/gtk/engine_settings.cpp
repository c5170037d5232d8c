#include "engine_settings.h"

namespace pelmar {
namespace {

// The engine trims its caches and collects garbage once a process passes a third of this, and
// harder past half; its default is the machine's memory up to 3 GiB, a browser's budget. It
// never ends a process for its size: the page may hold what the owner just typed.
constexpr guint kMemoryLimitMiB = 1024;
constexpr gdouble kPollSeconds = 10;

}  // namespace

GObjectPtr<WebKitWebContext> new_web_context(WebKitWebsiteDataManager* data) {
  WebKitMemoryPressureSettings* pressure = webkit_memory_pressure_settings_new();
  webkit_memory_pressure_settings_set_memory_limit(pressure, kMemoryLimitMiB);
  webkit_memory_pressure_settings_set_poll_interval(pressure, kPollSeconds);
  // The network process takes these from the data manager, once, before it starts.
  webkit_website_data_manager_set_memory_pressure_settings(pressure);
  // The page never leaves its origin, so no second web process is ever started for another site.
  GObjectPtr<WebKitWebContext> context(
      WEBKIT_WEB_CONTEXT(g_object_new(WEBKIT_TYPE_WEB_CONTEXT, "website-data-manager", data, "memory-pressure-settings",
                                      pressure, "process-swap-on-cross-site-navigation-enabled", FALSE, nullptr)));
  webkit_memory_pressure_settings_free(pressure);
  // The files come from the executable's memory and the service's answers are not cached:
  // no memory or disk cache of resources, no cache of left pages.
  if (context) webkit_web_context_set_cache_model(context.get(), WEBKIT_CACHE_MODEL_DOCUMENT_VIEWER);
  return context;
}

}  // namespace pelmar
