#pragma once
// Version checks of the web view live here, never in the logic.
#include <webkit2/webkit2.h>

#if !WEBKIT_CHECK_VERSION(2, 40, 0)
#error "WebKitGTK 2.40 or newer is needed (custom scheme responses with headers, awaiting the page's saves on close)"
#endif
