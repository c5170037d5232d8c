/*
 * Writes the script that defines the frozen marker on the page's global object; both arguments go
 * between single quotes unescaped, so neither may contain a quote or backslash.
 */
#include "host_marker.h"

#include "app_identity.h"

namespace pelmar {

std::string host_marker_script(std::string_view version, std::string_view service_origin) {
  std::string fields = "version: '" + std::string(version) + "'";
  if (!service_origin.empty()) fields += ", serviceUrl: '" + std::string(service_origin) + "'";
  return "Object.defineProperty(globalThis, '" + std::string(kHostBridgeName) + "', { value: Object.freeze({ " +
         fields + " }), enumerable: false, configurable: false, writable: false });";
}

}  // namespace pelmar
