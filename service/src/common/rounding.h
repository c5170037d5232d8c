#pragma once
// Signed quotients of money rounded half away from zero: a refund's base, a period's euros, a
// contribution, each computed on 128 bits so that a large base times a rate never overflows.
#include <cstdint>

namespace pelmar {

// `n / d` rounded half away from zero, for d > 0.
inline std::int64_t divided_half_up(__int128 n, __int128 d) {
  const __int128 magnitude = (2 * (n < 0 ? -n : n) + d) / (2 * d);
  return std::int64_t(n < 0 ? -magnitude : magnitude);
}

}  // namespace pelmar
