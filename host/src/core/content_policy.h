#pragma once
// The content security policy attached to the HTML the host serves.
#include <string>
#include <string_view>

namespace pelmar {

enum class PolicyVariant { release, development };

struct PolicyOrigins {
  std::string_view service;            // origin of the service the interface is built with
  std::string_view message_channel;    // the host's own message channel
  std::string_view dev_server_socket;  // live-reload socket of the development server
};

// Directives in a fixed order, separated by "; ".
std::string content_policy(PolicyVariant variant, const PolicyOrigins& origins);

// The origins this build was configured with.
PolicyOrigins build_policy_origins();

// Whether `text` is a bare `http(s)://host[:port]` origin: nothing that could add a directive
// to the policy or leave a string of the page's script.
bool is_service_origin(std::string_view text);

}  // namespace pelmar
