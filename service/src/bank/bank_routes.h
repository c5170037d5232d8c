#pragma once
#include <memory>

#include "bank/bank_imports.h"
#include "bank/bank_matching.h"
#include "http/api.h"

namespace pelmar {

// Bank accounts, statement imports and matching (owner routes).
void add_bank_routes(Api& api, std::shared_ptr<BankImports> imports, std::shared_ptr<BankMatching> matching);

}  // namespace pelmar
