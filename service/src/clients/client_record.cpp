/*
 * Converts client rows to JSON and handles the block of fields printed on documents. write_client
 * holds the one mapping from columns to keys, and client_json and find_client go through it.
 * printed_client_block picks the printed fields out of a client, and with_printed_block lays them
 * back over a newer record.
 */
#include "clients/client_record.h"

#include "common/clock.h"

namespace pelmar {

namespace {
using nlohmann::json;

// Shared by the picking and the laying back, so a field added here is handled by both.
constexpr const char* kPrintedClientFields[] = {"name", "addressLine1", "addressLine2", "postalCode",
                                                "city", "kind",         "siren",        "country"};
}  // namespace

// write_client reads these by position, from id at 0 to anonymized_at at 12. Inserting or moving a
// column means renumbering there, and in queries that append columns of their own.
const char* const kClientColumns =
    "id, name, email, phone, address_line1, address_line2, postal_code, city, kind, siren, country, archived, "
    "anonymized_at";

// The statement must already stand on a row; this neither steps nor resets it.
void write_client(JsonWriter& w, SQLite::Statement& q) {
  const auto& anonymized = q.getColumn(12);
  // Keys in byte order, as a json object holds them.
  w.begin_object();
  w.key("addressLine1").value(column_text_or_null(q.getColumn(4)));
  w.key("addressLine2").value(column_text_or_null(q.getColumn(5)));
  w.key("anonymizedAt");
  if (anonymized.isNull()) w.null();
  else w.value(format_instant(from_millis(anonymized.getInt64())));
  w.key("archived").value(q.getColumn(11).getInt() != 0);
  w.key("city").value(column_text_or_null(q.getColumn(7)));
  w.key("country").value(column_text(q.getColumn(10)));
  w.key("email").value(column_text_or_null(q.getColumn(2)));
  w.key("id").value(column_text(q.getColumn(0)));
  w.key("kind").value(column_text_or_null(q.getColumn(8)));
  w.key("name").value(column_text(q.getColumn(1)));
  w.key("phone").value(column_text_or_null(q.getColumn(3)));
  w.key("postalCode").value(column_text_or_null(q.getColumn(6)));
  w.key("siren").value(column_text_or_null(q.getColumn(9)));
  w.end_object();
}

// Going through the written text keeps this object identical to what write_client streams into a
// list.
json client_json(SQLite::Statement& q) {
  JsonWriter w;
  write_client(w, q);
  return json::parse(w.take());
}

json find_client(Db& db, const std::string& organization_id, const std::string& client_id) {
  SQLite::Statement q(db,
                      std::string("SELECT ") + kClientColumns + " FROM clients WHERE id = ? AND organization_id = ?");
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

// A null in the block also replaces today's value: a client kept without a city shows none, even
// if one was added since. Only a key missing from the block leaves today's value. Without a block
// the client comes back unchanged.
json with_printed_block(json client, const json& block) {
  if (!client.is_object() || !block.is_object()) return client;
  for (const char* printed : kPrintedClientFields)
    if (block.contains(printed)) client[printed] = block[printed];
  return client;
}

}  // namespace pelmar
