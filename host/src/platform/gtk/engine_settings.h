#pragma once
// The engine's settings for one window showing one application page.
#include <webkit2/webkit2.h>

#include "gobject_ptr.h"

namespace pelmar {

// A web context for the window: its storage in `data`, one web process, and the caches and
// memory limits of a document viewer rather than of a browser.
GObjectPtr<WebKitWebContext> new_web_context(WebKitWebsiteDataManager* data);

}  // namespace pelmar
