#pragma once
// Command-line options of pelmar-service.
#include <string>
#include <variant>
#include <vector>

namespace pelmar {

struct ServiceOptions {
  std::string host = "127.0.0.1";
  int port = 3000;
  std::string data_dir;
  std::vector<std::string> allowed_origins;
  // Where clients reach the public pages (a folder's deposit page), without a trailing slash;
  // empty for the address the service listens on.
  std::string public_url;
  bool test_hooks = false;
  bool demo = false;
  bool help = false;
};

struct OptionsError {
  std::string message;
};

// `env_home` and `env_xdg_data` give the default data folder; the default
// origins apply only when no --allow-origin is given.
std::variant<ServiceOptions, OptionsError> parse_options(const std::vector<std::string>& args,
                                                         const std::string& env_home, const std::string& env_xdg_data);

std::string usage_text();

}  // namespace pelmar
