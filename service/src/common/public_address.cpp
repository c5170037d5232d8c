/*
 * Answers with the configured address, which never changes, else with the listening one, which the
 * mutex guards.
 */
#include "common/public_address.h"

namespace pelmar {

void PublicAddress::listening_on(const std::string& host, int port) {
  const bool v6 = host.find(':') != std::string::npos;
  std::lock_guard lock(mutex_);
  listening_ = "http://" + (v6 ? "[" + host + "]" : host) + ":" + std::to_string(port);
}

std::string PublicAddress::base() const {
  if (!configured_.empty()) return configured_;
  std::lock_guard lock(mutex_);
  return listening_;
}

}  // namespace pelmar
