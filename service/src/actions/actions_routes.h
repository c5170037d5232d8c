#pragma once
#include <memory>

#include "actions/actions.h"
#include "http/api.h"

namespace pelmar {

void add_action_routes(Api& api, std::shared_ptr<Actions> actions);
// `/_test/actions…`: create actions of every kind, flip the mail switch, run due executions now.
void add_action_test_hooks(Api& api, std::shared_ptr<Actions> actions);

}  // namespace pelmar
