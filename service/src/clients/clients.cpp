/*
 * Lists, shows, creates, edits, archives and anonymises an organisation's clients. Changes make
 * their checks and their UPDATE in the same store.write callback. Methods that take a client id
 * call read_client first, which settles that the client belongs to the organisation. Document
 * sections, amounts due and invoiced totals come from readers handed to the constructor, and the
 * two invoicing ones may be left empty.
 */
#include "clients/clients.h"

#include <array>
#include <chrono>
#include <cstdint>

#include "clients/client_record.h"
#include "common/failure.h"
#include "common/ids.h"
#include "common/organization_dates.h"
#include "common/time_zones.h"
#include "common/value_rules.h"

namespace pelmar {

namespace {
using nlohmann::json;

// The section names a request may ask for. A name listed here without a registered reader is still
// valid and gives an empty section.
constexpr std::array<std::string_view, 5> kSections = {"QUOTES", "INVOICES", "FOLDERS", "MISSIONS", "DOCUMENTS"};

// A malformed id, an unknown one and one belonging to another organisation all give the same
// CLIENT_INTROUVABLE. Callers that ignore the result rely on the throw.
json read_client(Db& db, const std::string& organization_id, const std::string& client_id) {
  if (!is_uuid(client_id)) throw not_found("CLIENT_INTROUVABLE");
  json client = find_client(db, organization_id, client_id);
  if (client.is_null()) throw not_found("CLIENT_INTROUVABLE");
  return client;
}

// Fills parameters 1 to 10, in the order both the INSERT and the UPDATE name their columns. Those
// statements put their own parameters from 11 on, so a new client field shifts them.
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

// Filters on the id alone, so the caller must have checked the organisation through read_client
// first.
void set_archived(Db& db, const std::string& client_id, bool archived) {
  SQLite::Statement q(db, "UPDATE clients SET archived = ? WHERE id = ?");
  q.bind(1, archived ? 1 : 0);
  q.bind(2, client_id);
  q.exec();
}

// Whether an e-mail about one of the client's documents waits for approval, waits for its time
// or is leaving. (E-mails of other documents join here as their areas come.)
bool email_under_way(Db& db, const std::string& organization_id, const std::string& client_id) {
  // LIMIT 1 applies to the whole union, so a single matching quote or invoice e-mail is enough.
  // The organisation and client are bound twice, once for each half.
  SQLite::Statement q(
      db,
      "SELECT 1 FROM quote_emails e JOIN actions a ON a.id = e.action_id JOIN quotes q ON q.id = e.quote_id "
      "WHERE e.organization_id = ? AND q.client_id = ? "
      "AND a.status IN ('PENDING_APPROVAL', 'APPROVED', 'EXECUTING') "
      "UNION ALL SELECT 1 FROM invoice_emails e JOIN actions a ON a.id = e.action_id JOIN invoices i "
      "ON i.id = e.invoice_id WHERE e.organization_id = ? AND i.client_id = ? "
      "AND a.status IN ('PENDING_APPROVAL', 'APPROVED', 'EXECUTING') LIMIT 1");
  q.bind(1, organization_id);
  q.bind(2, client_id);
  q.bind(3, organization_id);
  q.bind(4, client_id);
  return q.executeStep();
}

// Lines a section shows before "Tout voir".
constexpr size_t kFirstLines = 5;

}  // namespace

// The order of the sections given here is the order in which overview returns them.
Clients::Clients(Services& services, std::vector<ClientSection> sections, ClientInvoicing invoicing)
    : s_(services), sections_(std::move(sections)), invoicing_(std::move(invoicing)) {}

std::string Clients::list(const std::string& organization_id, bool archived, bool with_summary) {
  const auto now = s_.clock.now();
  return s_.store.read([&](Db& db) {
    // The activity is the latest change of a document naming the client: its quotes (read with
    // the row) or its invoices (with their dues).
    std::map<std::string, ClientDue> dues;
    // With no client id passed, one call fetches the dues of the whole organisation instead of one
    // call per row. Without a dues reader the map stays empty and the figures are zero.
    if (with_summary && invoicing_.dues)
      dues = invoicing_.dues(db, organization_id, organization_date(db, organization_id, now), std::nullopt);
    // The subquery follows the 13 columns of kClientColumns, so it is read below as column 13. The
    // rowid settles the order of clients created in the same millisecond.
    SQLite::Statement q(db, std::string("SELECT ") + kClientColumns +
                                ", (SELECT max(updated_at) FROM quotes WHERE client_id = clients.id "
                                "AND discarded_at IS NULL) "
                                "FROM clients WHERE organization_id = ? AND archived = ? ORDER BY created_at, rowid");
    q.bind(1, organization_id);
    q.bind(2, archived ? 1 : 0);
    JsonWriter w;
    w.begin_object().key("clients").begin_array();
    // The JSON is streamed and the clients array is still open while rows are read, so what the
    // summaries need is set aside here, in row order.
    std::vector<std::pair<std::string, std::optional<std::int64_t>>> activity;
    while (q.executeStep()) {
      write_client(w, q);
      const auto& last = q.getColumn(13);
      activity.emplace_back(q.getColumn(0).getString(), last.isNull() ? std::nullopt : std::optional(last.getInt64()));
    }
    w.end_array();
    if (with_summary) {
      w.key("summaries").begin_array();
      for (const auto& [client_id, quotes_last] : activity) {
        const auto due = dues.find(client_id);
        const ClientDue figures = due == dues.end() ? ClientDue{} : due->second;
        std::optional<std::int64_t> last = quotes_last;
        // The later of the two wins: quotes at 1000 and invoices at 2500 give 2500. With neither,
        // last stays empty and null is written.
        if (figures.last_activity_ms) last = std::max(last.value_or(0), *figures.last_activity_ms);
        w.begin_object();
        w.key("clientId").value(client_id);
        w.key("dueCents").value(figures.due_cents);
        w.key("dueCount").value(figures.due_count);
        if (last) w.key("lastActivityAt").value(format_instant(from_millis(*last)));
        else w.key("lastActivityAt").null();
        w.end_object();
      }
      w.end_array();
    }
    return w.end_object().take();
  });
}

json Clients::overview(const std::string& organization_id, const std::string& client_id, const std::string& section) {
  // An empty section means the whole overview; an unknown name is refused before the store is
  // read.
  if (!section.empty() && std::find(kSections.begin(), kSections.end(), section) == kSections.end())
    throw invalid_field("section", "section inconnue");
  const auto now = s_.clock.now();
  return s_.store.read([&](Db& db) {
    json client = read_client(db, organization_id, client_id);
    const auto zone = organization_time_zone(db, organization_id);
    json sections = json::array();
    // Sections list only what exists.
    for (const auto& kept : sections_) {
      if (!section.empty() && section != kept.key) continue;
      // The whole overview takes at most five lines per section and drops those whose count is 0.
      // A section asked for by name is read without that limit and is kept even when empty.
      json lines = kept.read(db, organization_id, client_id, zone, now, section.empty() ? kFirstLines : SIZE_MAX);
      if (!section.empty() || lines["count"] != 0) sections.push_back(std::move(lines));
    }
    // Reached when the name is valid but no reader is registered for it, so the caller still gets
    // one section of the usual shape.
    if (!section.empty() && sections.empty())
      sections.push_back({{"key", section}, {"count", 0}, {"lines", json::array()}});
    // The year is the one in the organisation's time zone: at 23:30 UTC on 31 December, a zone one
    // hour ahead already counts in the new year.
    const auto today = calendar_date_in(now, zone);
    const int year = std::stoi(today.substr(0, 4));
    ClientDue due;
    if (invoicing_.dues)
      if (auto found = invoicing_.dues(db, organization_id, today, client_id); found.count(client_id))
        due = found.at(client_id);
    const std::int64_t invoiced = invoicing_.invoiced ? invoicing_.invoiced(db, organization_id, client_id, year) : 0;
    return json{
        {"client", client},
        {"totals",
         {{"year", year}, {"invoicedCents", invoiced}, {"dueCents", due.due_cents}, {"dueCount", due.due_count}}},
        {"sections", sections}};
  });
}

json Clients::create(const std::string& organization_id, const ClientInput& in) {
  const auto now = s_.clock.now();
  return s_.store.write([&](Db& db) {
    const auto id = new_id();
    SQLite::Statement q(
        db,
        "INSERT INTO clients (name, email, phone, address_line1, address_line2, postal_code, city, kind, "
        "siren, country, id, organization_id, created_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    bind_input(q, in);
    // The row is read back through read_client, which insists on a UUID, so new_id() has to
    // produce one that is_uuid accepts.
    q.bind(11, id);
    q.bind(12, organization_id);
    q.bind(13, to_millis(now));
    q.exec();
    return read_client(db, organization_id, id);
  });
}

// Replaces the whole record: an optional field left out of the body overwrites the stored one, and
// an absent country becomes FR again. An anonymised client is refused, since an edit would put
// personal details back.
json Clients::update(const std::string& organization_id, const std::string& client_id, const ClientInput& in) {
  return s_.store.write([&](Db& db) {
    if (!read_client(db, organization_id, client_id)["anonymizedAt"].is_null()) throw conflict("CLIENT_ANONYMISE");
    SQLite::Statement q(
        db,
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
    // Called only for its throw. An anonymised client is not refused here, as it is already
    // archived and nothing changes.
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

// Erases the client's details but keeps the row, so quotes and invoices that refer to its id still
// find it. The checks come before the UPDATE and in the same callback, because the erased values
// cannot be recovered afterwards. A second call is refused, which preserves the first
// anonymized_at.
void Clients::anonymize(const std::string& organization_id, const std::string& client_id) {
  const auto now = s_.clock.now();
  s_.store.write([&](Db& db) {
    if (!read_client(db, organization_id, client_id)["anonymizedAt"].is_null()) throw conflict("CLIENT_ANONYMISE");
    // An e-mail under way would still leave to the address being erased.
    if (email_under_way(db, organization_id, client_id)) throw conflict("ACTION_EN_COURS");
    // An invoice left to pay still needs its client (FACTURE_EN_COURS). Running missions
    // (MISSION_EN_COURS) will refuse this too once this service keeps them.
    if (invoicing_.dues) {
      const auto dues = invoicing_.dues(db, organization_id, organization_date(db, organization_id, now), client_id);
      // Only a count above zero blocks; a client present in the result with nothing left to pay
      // goes through.
      if (dues.count(client_id) && dues.at(client_id).due_count > 0) throw conflict("FACTURE_EN_COURS");
    }
    // The kind and country are not touched. Setting archived here moves the client out of the
    // active list, and restore refuses to bring it back once anonymized_at is set.
    SQLite::Statement q(
        db,
        "UPDATE clients SET name = 'Client anonymisé', email = NULL, phone = NULL, address_line1 = NULL, "
        "address_line2 = NULL, postal_code = NULL, city = NULL, siren = NULL, archived = 1, "
        "anonymized_at = ? WHERE id = ?");
    q.bind(1, to_millis(now));
    q.bind(2, client_id);
    q.exec();
  });
}

}  // namespace pelmar
