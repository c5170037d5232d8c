#include "quotes/quote_client.h"

namespace pelmar {

bool client_exists(Db& db, const std::string& organization_id, const std::string& client_id) {
  SQLite::Statement q(db, "SELECT 1 FROM clients WHERE id = ? AND organization_id = ?");
  q.bind(1, client_id);
  q.bind(2, organization_id);
  return q.executeStep();
}

bool client_anonymized(Db& db, const std::string& organization_id, const std::string& client_id) {
  SQLite::Statement q(db, "SELECT anonymized_at IS NOT NULL FROM clients WHERE id = ? AND organization_id = ?");
  q.bind(1, client_id);
  q.bind(2, organization_id);
  return q.executeStep() && q.getColumn(0).getInt() != 0;
}

}  // namespace pelmar
