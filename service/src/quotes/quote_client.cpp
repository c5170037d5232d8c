#include "quotes/quote_client.h"

#include "common/clock.h"

namespace pelmar {

namespace {
using nlohmann::json;
json text_or_null(const SQLite::Column& c) { return c.isNull() ? json(nullptr) : json(c.getString()); }
}  // namespace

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

json client_record(Db& db, const std::string& organization_id, const std::string& client_id) {
  SQLite::Statement q(db,
                      "SELECT id, name, email, phone, address_line1, address_line2, postal_code, city, kind, siren, "
                      "country, archived, anonymized_at FROM clients WHERE id = ? AND organization_id = ?");
  q.bind(1, client_id);
  q.bind(2, organization_id);
  if (!q.executeStep()) return nullptr;
  const auto& anonymized = q.getColumn(12);
  return {{"id", q.getColumn(0).getString()},
          {"name", q.getColumn(1).getString()},
          {"email", text_or_null(q.getColumn(2))},
          {"phone", text_or_null(q.getColumn(3))},
          {"addressLine1", text_or_null(q.getColumn(4))},
          {"addressLine2", text_or_null(q.getColumn(5))},
          {"postalCode", text_or_null(q.getColumn(6))},
          {"city", text_or_null(q.getColumn(7))},
          {"kind", text_or_null(q.getColumn(8))},
          {"siren", text_or_null(q.getColumn(9))},
          {"country", q.getColumn(10).getString()},
          {"archived", q.getColumn(11).getInt() != 0},
          {"anonymizedAt", anonymized.isNull() ? json(nullptr)
                                               : json(format_instant(from_millis(anonymized.getInt64())))}};
}

}  // namespace pelmar
