#pragma once
#include "http/api.h"
#include "service.h"

namespace pelmar {

// The assistant's monthly budget, read by the home. With the test hooks, the month's
// spending of an organisation can be set (`POST /_test/ai/budget {usedCentimes}`).
void add_budget_routes(Api& api, Services& services);

}  // namespace pelmar
