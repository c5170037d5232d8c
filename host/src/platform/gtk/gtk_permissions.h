#pragma once
// The window's answer to the page's requests for devices and rights, applied to the web view
// (the decision is the core's): the microphone for its own page, nothing else.
#include <string>

#include "compat.h"

namespace pelmar {

// `page_origin` must outlive the view.
void answer_permissions(WebKitWebView* view, const std::string& page_origin);

}  // namespace pelmar
