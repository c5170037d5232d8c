#pragma once
// What the company setup says about signing and rates: the signature, the
// confirmed tax answers (territory, VAT charged), the identity printed on
// documents. An organisation that has not set them up is not ready to sign.
#include <optional>
#include <string>

#include "store/store.h"

namespace pelmar {

struct CompanySetup {
  bool has_signature = false;
  bool rates_confirmed = false;
  bool identity_complete = false;
  bool charges_vat = true;  // assumed until the tax answers say otherwise
  std::string territory = "FR_METRO";
  std::optional<std::string> siren;
};

CompanySetup company_setup(Db& db, const std::string& organization_id);

}  // namespace pelmar
