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
  bool capital_required = false;    // a company, which prints its share capital
  std::optional<std::string> siren;
};

CompanySetup company_setup(Db& db, const std::string& organization_id);

// The identity a quote must print: name, address, legal form and SIRET.
bool identity_complete(const nlohmann::json& identity);
// Building trades (activity divisions 41 to 43) must print their insurance on every quote.
bool insurance_required(const nlohmann::json& identity);
// A company (any legal form but a sole trader's, an association's or one outside the list) prints
// its share capital on its invoices (Commercial code, article R123-238).
bool share_capital_required(const nlohmann::json& identity);

}  // namespace pelmar
