#pragma once
// What the money screens need of the company's confirmed tax answers: whether it charges VAT and
// at which rates, and whether it is a micro-entrepreneur.
#include <cstdint>
#include <string>
#include <vector>

#include "store/store.h"

namespace pelmar {

struct MoneyProfile {
  bool charges_vat = true;
  bool is_micro = false;
  std::vector<std::int64_t> vat_rates;  // highest first, without zero
};

MoneyProfile money_profile(Db& db, const std::string& organization_id);

}  // namespace pelmar
