#include "common/log.h"

#include <cstdio>
#include <mutex>

namespace pelmar {

void log_line(std::string_view message) {
  static std::mutex mutex;
  std::lock_guard lock(mutex);
  std::fprintf(stderr, "pelmar-service: %.*s\n", int(message.size()), message.data());
}

}  // namespace pelmar
