// Prints the content policy of this build:
// `pelmar-content-policy [--development] [--service-origin ORIGIN]`.
// The browser tests serve the interface with each test's own service, so they name its origin.
#include <iostream>
#include <string_view>

#include "content_policy.h"

int main(int argc, char** argv) {
  bool dev = false;
  auto origins = pelmar::build_policy_origins();
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg(argv[i]);
    if (arg == "--development") {
      dev = true;
    } else if (arg == "--service-origin" && i + 1 < argc && pelmar::is_service_origin(argv[i + 1])) {
      origins.service = argv[++i];
    } else {
      std::cerr << "usage: pelmar-content-policy [--development] [--service-origin http(s)://host[:port]]\n";
      return 2;
    }
  }
  std::cout << pelmar::content_policy(dev ? pelmar::PolicyVariant::development : pelmar::PolicyVariant::release,
                                      origins)
            << "\n";
}
