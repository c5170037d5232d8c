/*
 * Declares the function that registers the account routes on an Api.
 */
#pragma once
#include <memory>

#include "accounts/accounts.h"
#include "http/api.h"

namespace pelmar {

void add_account_routes(Api& api, std::shared_ptr<Accounts> accounts);

}  // namespace pelmar
