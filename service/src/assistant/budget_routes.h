#pragma once
#include "http/api.h"
#include "service.h"

namespace pelmar {

// The assistant's monthly budget, read by the home.
void add_budget_routes(Api& api, Services& services);

}  // namespace pelmar
