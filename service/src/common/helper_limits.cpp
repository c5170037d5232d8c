/*
 * Ties the process to its parent's life, caps its processor time, core dumps and address space,
 * then reads input up to a bound. The limits hold from the call on, so limit_this_helper belongs
 * before any reading.
 */
#include "common/helper_limits.h"

#include <sys/prctl.h>
#include <sys/resource.h>

#include <csignal>
#include <cstdio>

#if defined(__SANITIZE_ADDRESS__)
#define PELMAR_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define PELMAR_ASAN 1
#endif
#endif

namespace pelmar {

namespace {
void limit(int resource, rlim_t soft, rlim_t hard) {
  const rlimit value{soft, hard};
  setrlimit(resource, &value);
}
}  // namespace

void limit_this_helper(unsigned cpu_seconds, std::size_t memory_bytes) {
  // Ends with the service, should it end first.
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  // The soft limit raises SIGXCPU, which ends a process by default; the hard one, a second later,
  // kills it.
  limit(RLIMIT_CPU, cpu_seconds, cpu_seconds + 1);
  limit(RLIMIT_CORE, 0, 0);
#ifndef PELMAR_ASAN
  limit(RLIMIT_AS, memory_bytes, memory_bytes);
#else
  (void)memory_bytes;
#endif
}

std::optional<std::string> read_standard_input(std::size_t max_bytes) {
  std::string in;
  char buffer[65536];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, stdin)) > 0;) {
    in.append(buffer, n);
    // Exactly max_bytes still passes.
    if (in.size() > max_bytes) return std::nullopt;
  }
  return in;
}

}  // namespace pelmar
