#include "clients/client_record.h"

#include "common/clock.h"

namespace pelmar {

namespace {
using nlohmann::json;
json nullable_text(const SQLite::Column& c) { return c.isNull() ? json(nullptr) : json(c.getString()); }

constexpr const char* kPrintedClientFields[] = {"name", "addressLine1", "addressLine2", "postalCode",
                                                "city", "kind",         "siren",        "country"};
}  // namespace

const char* const kClientColumns =
    "id, name, email, phone, address_line1, address_line2, postal_code, city, kind, siren, country, archived, "
    "anonymized_at";

json client_json(SQLite::Statement& q) {
  const auto& anonymized = q.getColumn(12);
  return {{"id", q.getColumn(0).getString()},
          {"name", q.getColumn(1).getString()},
          {"email", nullable_text(q.getColumn(2))},
          {"phone", nullable_text(q.getColumn(3))},
          {"addressLine1", nullable_text(q.getColumn(4))},
          {"addressLine2", nullable_text(q.getColumn(5))},
          {"postalCode", nullable_text(q.getColumn(6))},
          {"city", nullable_text(q.getColumn(7))},
          {"kind", nullable_text(q.getColumn(8))},
          {"siren", nullable_text(q.getColumn(9))},
          {"country", q.getColumn(10).getString()},
          {"archived", q.getColumn(11).getInt() != 0},
          {"anonymizedAt", anonymized.isNull() ? json(nullptr)
                                               : json(format_instant(from_millis(anonymized.getInt64())))}};
}

json find_client(Db& db, const std::string& organization_id, const std::string& client_id) {
  SQLite::Statement q(db, std::string("SELECT ") + kClientColumns + " FROM clients WHERE id = ? AND organization_id = ?");
  q.bind(1, client_id);
  q.bind(2, organization_id);
  return q.executeStep() ? client_json(q) : json(nullptr);
}

json printed_client_block(const json& client) {
  if (!client.is_object()) return nullptr;
  json block = json::object();
  for (const char* printed : kPrintedClientFields)
    if (client.contains(printed)) block[printed] = client[printed];
  return block;
}

json with_printed_block(json client, const json& block) {
  if (!client.is_object() || !block.is_object()) return client;
  for (const char* printed : kPrintedClientFields)
    if (block.contains(printed)) client[printed] = block[printed];
  return client;
}

}  // namespace pelmar
