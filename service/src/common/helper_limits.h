#pragma once
// What a helper program the service runs on outside files (bounded_process.h) does before it
// reads a byte: it ends with the service, and it bounds its own processor time and memory, so
// that a file that would make a library take all of either ends the helper, never the service.
#include <cstddef>
#include <optional>
#include <string>

namespace pelmar {

// Under the sanitizers the memory bound is on resident memory, set by the program's own
// __asan_default_options (they reserve terabytes of address space).
void limit_this_helper(unsigned cpu_seconds, std::size_t memory_bytes);

// All of standard input, or nullopt past `max_bytes`.
std::optional<std::string> read_standard_input(std::size_t max_bytes);

}  // namespace pelmar
