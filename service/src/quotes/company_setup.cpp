#include "quotes/company_setup.h"

namespace pelmar {

CompanySetup company_setup(Db& db, const std::string& organization_id) {
  SQLite::Statement q(db,
                      "SELECT signature_png IS NOT NULL, taxes_confirmed_at IS NOT NULL, identity IS NOT NULL, "
                      "substr(json_extract(identity, '$.siret'), 1, 9) "
                      "FROM company_profiles WHERE organization_id = ?");
  q.bind(1, organization_id);
  CompanySetup r;
  if (!q.executeStep()) return r;
  r.has_signature = q.getColumn(0).getInt() != 0;
  r.rates_confirmed = q.getColumn(1).getInt() != 0;
  r.identity_complete = q.getColumn(2).getInt() != 0;
  if (!q.getColumn(3).isNull() && q.getColumn(3).getString().size() == 9) r.siren = q.getColumn(3).getString();
  return r;
}

}  // namespace pelmar
