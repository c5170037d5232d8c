// The forwarding address and the request link of an organisation: each a token of 128 random
// bits, found again by its keyed hash and kept sealed so that the owner is shown it again.
#include <algorithm>

#include "common/failure.h"
#include "common/ids.h"
#include "company/company_records.h"
#include "requests/requests.h"

namespace pelmar {

namespace {
using nlohmann::json;

// The stand-in receives forwarded mail as files; the hosted service's own domain stands here.
constexpr const char* kInboundDomain = "@demandes.pelmar.invalid";
constexpr const char* kRequestPagePath = "/demande/";

// The row's id goes with its seal: the token was issued under that id and is opened with it.
struct Address {
  std::string id;
  std::optional<std::string> sealed;  // none once cut
};

// Nothing when the organisation has no row of this kind; a row without a seal when its address was
// cut.
std::optional<Address> address_of(Db& db, const std::string& organization_id, const char* kind) {
  SQLite::Statement q(db, "SELECT id, sealed FROM request_addresses WHERE organization_id = ? AND kind = ?");
  q.bind(1, organization_id);
  q.bind(2, kind);
  if (!q.executeStep()) return std::nullopt;
  Address a{q.getColumn(0).getString(), std::nullopt};
  if (!q.getColumn(1).isNull()) a.sealed = q.getColumn(1).getString();
  return a;
}

// Gives the token in clear, or nothing both when no address was issued and when it was cut.
// Callers cannot tell the two apart.
std::optional<std::string> token_of(Db& db, const LinkTokens& tokens, const std::string& organization_id,
                                    const char* kind) {
  const auto a = address_of(db, organization_id, kind);
  if (!a || !a->sealed) return std::nullopt;
  return tokens.open(*a->sealed, a->id);
}

// Issues a token and makes it the organisation's only one of this kind. The upsert replaces id,
// hash and seal together, so the former token is no longer found from then on. It relies on
// organization_id and kind being unique together in the table.
void renew(Db& db, const LinkTokens& tokens, const std::string& organization_id, const char* kind, TimePoint now) {
  // A new record id with each address: a seal of the old one opens nowhere else.
  const auto id = new_id();
  // The id passed here must be the one stored below, as token_of hands the stored id back to open
  // the seal.
  const auto issued = tokens.issue(id);
  SQLite::Statement q(db,
                      "INSERT INTO request_addresses (organization_id, kind, id, lookup_hash, sealed, created_at) "
                      "VALUES (?, ?, ?, ?, ?, ?) ON CONFLICT (organization_id, kind) DO UPDATE SET id = excluded.id, "
                      "lookup_hash = excluded.lookup_hash, sealed = excluded.sealed, created_at = excluded.created_at");
  q.bind(1, organization_id);
  q.bind(2, kind);
  q.bind(3, id);
  q.bind(4, issued.lookup_hash);
  q.bind(5, issued.sealed);
  q.bind(6, to_millis(now));
  q.exec();
}

// Keeps the row and empties it: a NULL hash equals no token in organization_of, and a NULL seal
// leaves token_of nothing to show. Without a row it changes nothing, and a later renew fills the
// same row again.
void revoke(Db& db, const std::string& organization_id, const char* kind) {
  SQLite::Statement q(db,
                      "UPDATE request_addresses SET lookup_hash = NULL, sealed = NULL WHERE organization_id = ? AND "
                      "kind = ?");
  q.bind(1, organization_id);
  q.bind(2, kind);
  q.exec();
}

// Goes from a presented token to its organisation without opening a seal. The kind is part of the
// search, so a request link's token does not work as a mail address, nor the reverse.
std::optional<std::string> organization_of(Db& db, const LinkTokens& tokens, const char* kind, std::string_view token) {
  const auto hash = tokens.lookup_hash(token);
  // A token that yields no hash ends here, without a query.
  if (!hash) return std::nullopt;
  SQLite::Statement q(db, "SELECT organization_id FROM request_addresses WHERE kind = ? AND lookup_hash = ?");
  q.bind(1, kind);
  q.bind(2, *hash);
  if (!q.executeStep()) return std::nullopt;
  return q.getColumn(0).getString();
}

// Insertion order, which is the order of the list last given to set_senders.
json senders_of(Db& db, const std::string& organization_id) {
  SQLite::Statement q(db, "SELECT email FROM request_senders WHERE organization_id = ? ORDER BY rowid");
  q.bind(1, organization_id);
  json out = json::array();
  while (q.executeStep()) out.push_back(q.getColumn(0).getString());
  return out;
}
}  // namespace

json Requests::inbound(const std::string& organization_id) {
  return s_.store.read([&](Db& db) {
    const auto token = token_of(db, inbound_tokens_, organization_id, "INBOUND");
    const bool available = switches_.inbound;
    // With the switch off the address is shown as null even if a token is stored, while the
    // senders are still listed.
    return json{{"address", available && token ? json(*token + kInboundDomain) : json(nullptr)},
                {"available", available},
                {"senders", senders_of(db, organization_id)}};
  });
}

json Requests::renew_inbound(const std::string& organization_id) {
  // Refused before the write, so the stored address stays as it was. The answer further down is a
  // fresh read made after the write has finished.
  if (!switches_.inbound) throw conflict("ADRESSE_INDISPONIBLE");
  s_.store.write([&](Db& db) { renew(db, inbound_tokens_, organization_id, "INBOUND", s_.clock.now()); });
  return inbound(organization_id);
}

json Requests::revoke_inbound(const std::string& organization_id) {
  if (!switches_.inbound) throw conflict("ADRESSE_INDISPONIBLE");
  s_.store.write([&](Db& db) { revoke(db, organization_id, "INBOUND"); });
  return inbound(organization_id);
}

// Replaces the whole list in one write, so an empty list removes every sender. A repeated address
// is ignored rather than failing the save. The inbound switch is not consulted: senders can be set
// while the address is unavailable.
json Requests::set_senders(const std::string& organization_id, const std::vector<std::string>& senders) {
  s_.store.write([&](Db& db) {
    SQLite::Statement d(db, "DELETE FROM request_senders WHERE organization_id = ?");
    d.bind(1, organization_id);
    d.exec();
    SQLite::Statement q(db, "INSERT OR IGNORE INTO request_senders (organization_id, email) VALUES (?, ?)");
    for (const auto& s : senders) {
      q.bind(1, organization_id);
      q.bind(2, s);
      q.exec();
      // SQLite refuses new bindings on a statement that has been stepped until it is reset.
      q.reset();
    }
  });
  return inbound(organization_id);
}

// The token "abc" gives the public base followed by "/demande/abc".
std::string Requests::link_url(std::string_view token) const {
  return s_.public_address.base() + kRequestPagePath + std::string(token);
}

// A null url has two causes, told apart by "available": false means the switch is off, true with
// "active" false means no link was issued or it was cut.
json Requests::link(const std::string& organization_id) {
  return s_.store.read([&](Db& db) {
    const auto token = token_of(db, link_tokens_, organization_id, "LINK");
    const bool available = switches_.link;
    return json{{"url", available && token ? json(link_url(*token)) : json(nullptr)},
                {"active", available && token.has_value()},
                {"available", available}};
  });
}

json Requests::renew_link(const std::string& organization_id) {
  if (!switches_.link) throw conflict("LIEN_INDISPONIBLE");
  s_.store.write([&](Db& db) {
    // The page shows the company's legal name and SIRET: without them there is no page.
    const auto identity = company_identity(db, organization_id);
    // The order of the tests matters: reading a missing key of a constant JSON object is
    // undefined, so contains must come before identity[key]. An empty string counts as missing.
    const auto filled = [&](const char* key) {
      return identity.is_object() && identity.contains(key) && identity[key].is_string() &&
             !identity[key].get<std::string>().empty();
    };
    if (!filled("legalName") || !filled("siret")) throw conflict("IDENTITE_MANQUANTE");
    renew(db, link_tokens_, organization_id, "LINK", s_.clock.now());
  });
  return link(organization_id);
}

json Requests::revoke_link(const std::string& organization_id) {
  // Unlike a renewal, cutting the link does not ask for the company's identity.
  if (!switches_.link) throw conflict("LIEN_INDISPONIBLE");
  s_.store.write([&](Db& db) { revoke(db, organization_id, "LINK"); });
  return link(organization_id);
}

// Works on the caller's Db, so the lookup belongs to the caller's own read or write. Turning the
// switch off hides every link without touching the rows, and they are found again once it is back
// on.
std::optional<std::string> Requests::organization_of_link(Db& db, std::string_view token) const {
  if (!switches_.link) return std::nullopt;
  return organization_of(db, link_tokens_, "LINK", token);
}

std::optional<std::string> Requests::organization_of_inbound(Db& db, std::string_view address) const {
  if (!switches_.inbound) return std::nullopt;
  const std::string_view domain = kInboundDomain;
  if (address.size() <= domain.size() || address.substr(address.size() - domain.size()) != domain) return std::nullopt;
  return organization_of(db, inbound_tokens_, "INBOUND", address.substr(0, address.size() - domain.size()));
}

}  // namespace pelmar
