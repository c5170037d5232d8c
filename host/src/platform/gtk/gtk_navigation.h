#pragma once
// The window's navigation policy, applied to the web view (the decision is the core's).
#include <string>

#include "compat.h"

namespace pelmar {

// Keeps every frame of `view` on `page_origin`, which must outlive the view: an outside web,
// mail or telephone address opens in the owner's default program, anything else is dropped,
// and the page never opens a second window.
void keep_on_origin(WebKitWebView* view, const std::string& page_origin);

}  // namespace pelmar
