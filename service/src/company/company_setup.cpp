/*
 * Reads an organisation's profile row and derives from its identity JSON what is complete and what
 * its documents must print. The three predicates take the identity alone, so they can be used
 * without the database.
 */
#include "company/company_setup.h"

#include "common/json_text.h"
#include "company/company_rules.h"

namespace pelmar {

using nlohmann::json;

CompanySetup company_setup(Db& db, const std::string& organization_id) {
  SQLite::Statement q(db,
                      "SELECT signature_png IS NOT NULL, taxes_confirmed_at IS NOT NULL, identity "
                      "FROM company_profiles WHERE organization_id = ?");
  q.bind(1, organization_id);
  CompanySetup r;
  // Without a profile row the defaults stand: nothing is set up and there is no SIREN.
  if (!q.executeStep()) return r;
  r.has_signature = q.getColumn(0).getInt() != 0;
  r.rates_confirmed = q.getColumn(1).getInt() != 0;
  // Malformed JSON gives a discarded value instead of an exception.
  const auto identity = q.getColumn(2).isNull() ? json() : json::parse(q.getColumn(2).getString(), nullptr, false);
  r.identity_complete = identity_complete(identity);
  r.insurance_required = insurance_required(identity);
  r.capital_required = share_capital_required(identity);
  const auto siret = text_of(identity, "siret");
  // The SIREN is the first nine digits of the SIRET: 81234567800013 gives 812345678.
  if (siret.size() == 14) r.siren = siret.substr(0, 9);
  return r;
}

bool identity_complete(const json& identity) {
  for (const char* key : {"legalName", "addressLine1", "postalCode", "city", "legalFormCode", "siret"})
    if (text_of(identity, key).empty()) return false;
  return true;
}

bool insurance_required(const json& identity) {
  // Builders owe a ten-year insurance (Insurance code, article L241-1), printed on their quotes.
  const auto naf = text_of(identity, "nafCode");
  if (naf.size() < 2) return false;
  const auto division = naf.substr(0, 2);
  return division == "41" || division == "42" || division == "43";
}

bool share_capital_required(const json& identity) {
  const auto form = text_of(identity, "legalFormCode");
  // The label test excludes codes outside the table: 5485 needs no capital, 5499 (SARL) does.
  return form != "1000" && form != "0000" && form != "9220" && legal_form_label(form) != "Autre forme";
}

}  // namespace pelmar
