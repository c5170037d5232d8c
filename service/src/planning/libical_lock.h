#pragma once
// libical keeps state of its own between calls (its error state, its time-zone tables): the
// service's threads take turns with it.
#include <mutex>

namespace pelmar {

inline std::mutex& libical_mutex() {
  static std::mutex mutex;
  return mutex;
}

}  // namespace pelmar
