/*
 * Derives an organization's readiness to sign from its company profile and its quote settings.
 */
#include "quotes/company_setup.h"

#include <nlohmann/json.hpp>

#include "quotes/quote_mentions.h"
#include "settings/settings.h"

namespace pelmar {

CompanySetup company_setup(Db& db, const std::string& organization_id) {
  SQLite::Statement q(db,
                      "SELECT signature_png IS NOT NULL, taxes_confirmed_at IS NOT NULL, identity "
                      "FROM company_profiles WHERE organization_id = ?");
  q.bind(1, organization_id);
  CompanySetup r;
  // Without a profile every flag stays false, `insurance_missing` included, so that flag alone
  // does not show that the setup is done.
  if (!q.executeStep()) return r;
  r.has_signature = q.getColumn(0).getInt() != 0;
  r.rates_confirmed = q.getColumn(1).getInt() != 0;
  // Malformed JSON does not throw here: parse returns a discarded value, which is not an object.
  const auto identity =
      q.getColumn(2).isNull() ? nlohmann::json() : nlohmann::json::parse(q.getColumn(2).getString(), nullptr, false);
  r.identity_complete = identity_complete(identity);
  r.insurance_missing = insurance_required(identity) && !insurance_given(load_quote_settings(db, organization_id));
  const auto siret = identity.is_object() ? identity.value("siret", nlohmann::json()) : nlohmann::json();
  // The SIREN is the first nine characters of a 14-character SIRET: "12345678900012" gives
  // "123456789". Any other length leaves it unset.
  if (siret.is_string() && siret.get<std::string>().size() == 14) r.siren = siret.get<std::string>().substr(0, 9);
  return r;
}

}  // namespace pelmar
