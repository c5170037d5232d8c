#pragma once
#include <functional>

#include "http/api.h"
#include "service.h"

namespace pelmar {

// The /_test/ surface of end-to-end tests; registered only with --test-hooks,
// so without it these paths are unknown (404) like any other.
// `clock_moved` runs after each move of the clock, before its answer.
void add_test_hooks(Api& api, Services& services, std::function<void()> clock_moved = {});

}  // namespace pelmar
