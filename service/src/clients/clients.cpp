#include "clients/clients.h"

#include <array>
#include <chrono>

#include "common/failure.h"
#include "common/ids.h"
#include "common/value_rules.h"

namespace pelmar {

namespace {
using nlohmann::json;

constexpr const char* kClientColumns =
    "id, name, email, phone, address_line1, address_line2, postal_code, city, kind, siren, country, archived, "
    "anonymized_at";

constexpr std::array<std::string_view, 5> kSections = {"QUOTES", "INVOICES", "FOLDERS", "MISSIONS", "DOCUMENTS"};

json nullable_text(const SQLite::Column& c) { return c.isNull() ? json(nullptr) : json(c.getString()); }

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

json read_client(Db& db, const std::string& organization_id, const std::string& client_id) {
  if (!is_uuid(client_id)) throw not_found("CLIENT_INTROUVABLE");
  SQLite::Statement q(db, std::string("SELECT ") + kClientColumns +
                              " FROM clients WHERE id = ? AND organization_id = ?");
  q.bind(1, client_id);
  q.bind(2, organization_id);
  if (!q.executeStep()) throw not_found("CLIENT_INTROUVABLE");
  return client_json(q);
}

template <class T>
void bind_optional(SQLite::Statement& q, int index, const std::optional<T>& value) {
  if (value) q.bind(index, *value);
  else q.bind(index);
}

void bind_input(SQLite::Statement& q, const ClientInput& in) {
  q.bind(1, in.name);
  bind_optional(q, 2, in.email);
  bind_optional(q, 3, in.phone);
  bind_optional(q, 4, in.address_line1);
  bind_optional(q, 5, in.address_line2);
  bind_optional(q, 6, in.postal_code);
  bind_optional(q, 7, in.city);
  bind_optional(q, 8, in.kind);
  bind_optional(q, 9, in.siren);
  q.bind(10, in.country);
}

void set_archived(Db& db, const std::string& client_id, bool archived) {
  SQLite::Statement q(db, "UPDATE clients SET archived = ? WHERE id = ?");
  q.bind(1, archived ? 1 : 0);
  q.bind(2, client_id);
  q.exec();
}

int utc_year(TimePoint t) {
  const auto day = std::chrono::floor<std::chrono::days>(t);
  return int(std::chrono::year_month_day(day).year());
}
}  // namespace

Clients::Clients(Services& services) : s_(services) {}

json Clients::list(const std::string& organization_id, bool archived, bool with_summary) {
  return s_.store.read([&](Db& db) {
    SQLite::Statement q(db, std::string("SELECT ") + kClientColumns +
                                " FROM clients WHERE organization_id = ? AND archived = ? ORDER BY created_at, rowid");
    q.bind(1, organization_id);
    q.bind(2, archived ? 1 : 0);
    json clients = json::array();
    json summaries = json::array();
    while (q.executeStep()) {
      clients.push_back(client_json(q));
      // Invoices and the other documents that make the activity are not kept by this service yet:
      // every client's summary says there is nothing to pay and no activity.
      if (with_summary)
        summaries.push_back({{"clientId", clients.back()["id"]}, {"dueCount", 0}, {"dueCents", 0}, {"lastActivityAt", nullptr}});
    }
    json answer = {{"clients", clients}};
    if (with_summary) answer["summaries"] = summaries;
    return answer;
  });
}

json Clients::overview(const std::string& organization_id, const std::string& client_id, const std::string& section) {
  if (!section.empty() && std::find(kSections.begin(), kSections.end(), section) == kSections.end())
    throw invalid_field("section", "section inconnue");
  const auto now = s_.clock.now();
  return s_.store.read([&](Db& db) {
    json client = read_client(db, organization_id, client_id);
    json sections = json::array();
    // Sections list only the documents that exist; none of their kinds is kept by this service yet.
    if (!section.empty()) sections.push_back({{"key", section}, {"count", 0}, {"lines", json::array()}});
    return json{{"client", client},
                {"totals", {{"year", utc_year(now)}, {"invoicedCents", 0}, {"dueCents", 0}, {"dueCount", 0}}},
                {"sections", sections}};
  });
}

json Clients::create(const std::string& organization_id, const ClientInput& in) {
  const auto now = s_.clock.now();
  return s_.store.write([&](Db& db) {
    const auto id = new_id();
    SQLite::Statement q(db,
                        "INSERT INTO clients (name, email, phone, address_line1, address_line2, postal_code, city, kind, "
                        "siren, country, id, organization_id, created_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    bind_input(q, in);
    q.bind(11, id);
    q.bind(12, organization_id);
    q.bind(13, to_millis(now));
    q.exec();
    return read_client(db, organization_id, id);
  });
}

json Clients::update(const std::string& organization_id, const std::string& client_id, const ClientInput& in) {
  return s_.store.write([&](Db& db) {
    if (!read_client(db, organization_id, client_id)["anonymizedAt"].is_null()) throw conflict("CLIENT_ANONYMISE");
    SQLite::Statement q(db,
                        "UPDATE clients SET name = ?, email = ?, phone = ?, address_line1 = ?, address_line2 = ?, "
                        "postal_code = ?, city = ?, kind = ?, siren = ?, country = ? WHERE id = ? AND organization_id = ?");
    bind_input(q, in);
    q.bind(11, client_id);
    q.bind(12, organization_id);
    q.exec();
    return read_client(db, organization_id, client_id);
  });
}

void Clients::archive(const std::string& organization_id, const std::string& client_id) {
  s_.store.write([&](Db& db) {
    read_client(db, organization_id, client_id);
    set_archived(db, client_id, true);
  });
}

void Clients::restore(const std::string& organization_id, const std::string& client_id) {
  s_.store.write([&](Db& db) {
    // Anonymising is final: the client does not come back into the active list.
    if (!read_client(db, organization_id, client_id)["anonymizedAt"].is_null()) throw conflict("CLIENT_ANONYMISE");
    set_archived(db, client_id, false);
  });
}

void Clients::anonymize(const std::string& organization_id, const std::string& client_id) {
  const auto now = s_.clock.now();
  s_.store.write([&](Db& db) {
    if (!read_client(db, organization_id, client_id)["anonymizedAt"].is_null()) throw conflict("CLIENT_ANONYMISE");
    // Unpaid invoices, running missions and e-mails under way (FACTURE_EN_COURS, MISSION_EN_COURS,
    // ACTION_EN_COURS) refuse this; none of them is kept by this service yet.
    SQLite::Statement q(db,
                        "UPDATE clients SET name = 'Client anonymisé', email = NULL, phone = NULL, address_line1 = NULL, "
                        "address_line2 = NULL, postal_code = NULL, city = NULL, siren = NULL, archived = 1, "
                        "anonymized_at = ? WHERE id = ?");
    q.bind(1, to_millis(now));
    q.bind(2, client_id);
    q.exec();
  });
}

}  // namespace pelmar
