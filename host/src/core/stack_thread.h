#pragma once
// A job run on a thread of its own, with a stack of a chosen size, and waited for. The C++
// standard library cannot size a thread's stack, so each system has its own implementation,
// beside the platform back ends (host/src/platform/posix for Linux).
#include <cstddef>
#include <functional>
#include <optional>

#include "result.h"

namespace pelmar {

// Returns once `job` has ended, or an error when the thread could not be started. The job
// must not throw.
std::optional<Error> run_with_stack(std::size_t stack_size, std::function<void()> job);

}  // namespace pelmar
