#pragma once
#include "http/api.h"
#include "service.h"

namespace pelmar {

// The /_test/ surface of end-to-end tests; registered only with --test-hooks,
// so without it these paths are unknown (404) like any other.
void add_test_hooks(Api& api, Services& services);

}  // namespace pelmar
