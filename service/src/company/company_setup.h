#pragma once
// What the company setup says about signing: the signature, the confirmed tax answers, the
// identity printed on documents and whether the trade must print its insurance. An
// organisation that has not set them up is not ready to sign. VAT and its rates are read by
// `confirmed_vat`; the insurance itself is part of the quote settings.
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "store/store.h"

namespace pelmar {

struct CompanySetup {
  bool has_signature = false;
  bool rates_confirmed = false;
  bool identity_complete = false;   // name, address, legal form and SIRET
  bool insurance_required = false;  // a building trade
  std::optional<std::string> siren;
};

CompanySetup company_setup(Db& db, const std::string& organization_id);

// The identity a quote must print: name, address, legal form and SIRET.
bool identity_complete(const nlohmann::json& identity);
// Building trades (activity divisions 41 to 43) must print their insurance on every quote.
bool insurance_required(const nlohmann::json& identity);

}  // namespace pelmar
