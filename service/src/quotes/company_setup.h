#pragma once
// What the company setup says about signing: the signature, the confirmed tax
// answers, the identity and insurance printed on documents. An organisation that
// has not set them up is not ready to sign. VAT and its rates are read by `confirmed_vat`.
#include <optional>
#include <string>

#include "store/store.h"

namespace pelmar {

struct CompanySetup {
  bool has_signature = false;
  bool rates_confirmed = false;
  bool identity_complete = false;  // name, address, legal form and SIRET
  bool insurance_missing = false;   // a building trade that has not given its insurance
  std::optional<std::string> siren;
};

CompanySetup company_setup(Db& db, const std::string& organization_id);

}  // namespace pelmar
