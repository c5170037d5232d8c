#pragma once
// The marker object the host installs in the page before the interface's script runs.
#include <string>
#include <string_view>

namespace pelmar {

// A script defining the frozen marker `{ version }`. The automation build may also hand the page
// the service origin it was started with (`serviceUrl`); `service_origin` must then be one that
// `is_service_origin` accepts, and is left out when empty.
std::string host_marker_script(std::string_view version, std::string_view service_origin = {});

}  // namespace pelmar
