#pragma once
#include <memory>

#include "company/company.h"
#include "http/api.h"

namespace pelmar {

// Onboarding state, identity and directory lookup, trade pack, accountant, working
// habits with the prefill from old invoices, taxes, signature and stamp.
void add_company_routes(Api& api, std::shared_ptr<Company> company);
// `/_test/company/switches`: the directory's availability, the invoice reader's failures, and
// whether the journey is asked at all.
void add_company_test_hooks(Api& api, std::shared_ptr<Company> company);

}  // namespace pelmar
