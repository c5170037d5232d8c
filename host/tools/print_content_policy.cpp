// Prints the content policy of this build: `pelmar-content-policy [--development]`.
#include <cstring>
#include <iostream>

#include "content_policy.h"

int main(int argc, char** argv) {
  const bool dev = argc > 1 && std::strcmp(argv[1], "--development") == 0;
  std::cout << pelmar::content_policy(dev ? pelmar::PolicyVariant::development : pelmar::PolicyVariant::release,
                                      pelmar::build_policy_origins())
            << "\n";
}
