/*
 * Builds the content security policy as a single string from a fixed list of directives;
 * development loosens scripts and styles and adds a socket. Origins are pasted in as they stand,
 * so one given at start must pass is_service_origin first.
 */
#include "content_policy.h"

#include <array>
#include <regex>
#include <string>
#include <utility>

namespace pelmar {

std::string content_policy(PolicyVariant variant, const PolicyOrigins& origins) {
  const bool dev = variant == PolicyVariant::development;
  std::string connect = "'self' ";
  connect.append(origins.message_channel).append(" ").append(origins.service).append(" blob:");
  if (dev) connect.append(" ").append(origins.dev_server_socket);

  const std::array<std::pair<std::string_view, std::string>, 13> directives{{
      {"default-src", "'self'"},
      {"script-src", dev ? "'self' 'wasm-unsafe-eval' 'unsafe-inline'" : "'self' 'wasm-unsafe-eval'"},
      {"connect-src", connect},
      {"img-src", "'self' blob: data:"},
      {"media-src", "'self' blob:"},
      {"font-src", "'self'"},
      {"style-src", dev ? "'self' 'unsafe-inline'" : "'self'"},
      {"worker-src", "'self' blob:"},
      {"frame-src", "blob:"},
      {"object-src", "'none'"},
      {"base-uri", "'none'"},
      {"form-action", "'none'"},
      {"frame-ancestors", "'none'"},
  }};
  std::string out;
  for (const auto& [name, value] : directives) {
    if (!out.empty()) out += "; ";
    out.append(name).append(" ").append(value);
  }
  return out;
}

PolicyOrigins build_policy_origins() {
  // Adjacent literals join at compile time, so the port macro must be a quoted string.
  return PolicyOrigins{
      .service = PELMAR_SERVICE_URL,
      .message_channel = "pelmar-ipc://localhost",
      .dev_server_socket = "ws://127.0.0.1:" PELMAR_DEV_SERVER_PORT,
  };
}

bool is_service_origin(std::string_view text) {
  static const std::regex origin(R"(https?://[A-Za-z0-9]([A-Za-z0-9.-]*[A-Za-z0-9])?(:[0-9]{1,5})?)");
  return std::regex_match(text.begin(), text.end(), origin);
}

}  // namespace pelmar
