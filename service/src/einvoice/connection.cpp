/*
 * Keeps each company's platform connection in its einvoice_connections row and decides which
 * changes of state are allowed. activate sets EN_VERIFICATION and returns a link; the token in
 * that link leads the public page back to the company, and finish settles on ACTIF or NON_INSCRIT.
 * From there take_directory turns NON_INSCRIT into ACTIF, and disconnect ends in DEBRANCHE. A
 * change loads the state and updates it inside the same store.write call, and a move that is not
 * allowed throws a conflict carrying a code.
 */
#include "einvoice/connection.h"

#include <chrono>

#include "common/failure.h"
#include "common/ids.h"
#include "company/company_records.h"

namespace pelmar {

namespace {
using nlohmann::json;
using namespace std::chrono_literals;

// An activation left open on the platform's page blocks a second one this long.
constexpr auto kActivationWindow = 10min;
// The platform is read at most this often.
constexpr auto kRefreshSpacing = 1min;
// Goes into the keyed hash both when a token is stored and when it is looked up; changing it makes
// links already handed out unresolvable.
constexpr const char* kActivationPurpose = "einvoice-activation";
constexpr const char* kActivationPath = "/plateforme/activation/";

struct Row {
  std::string state = "AUCUN";
  std::optional<std::int64_t> started_at, activated_at, last_sync_at;
};

// Without a row the default Row comes back, so callers meet AUCUN with no times and need no
// separate case.
Row load(Db& db, const std::string& organization_id) {
  SQLite::Statement q(db,
                      "SELECT state, activation_started_at, activated_at, last_sync_at FROM einvoice_connections "
                      "WHERE organization_id = ?");
  q.bind(1, organization_id);
  Row r;
  if (!q.executeStep()) return r;
  r.state = q.getColumn(0).getString();
  // SQLite reads NULL as the integer 0, which would pass for a moment in 1970, so NULL is turned
  // into an absent value first.
  const auto opt = [&](int i) -> std::optional<std::int64_t> {
    if (q.getColumn(i).isNull()) return std::nullopt;
    return q.getColumn(i).getInt64();
  };
  r.started_at = opt(1);
  r.activated_at = opt(2);
  r.last_sync_at = opt(3);
  return r;
}

// A SIRET is the nine-digit SIREN followed by five digits for the establishment, so its first nine
// characters are enough. An identity without a 14-character text siret gives nullopt, which
// callers report as SIRET_A_COMPLETER.
std::optional<std::string> company_siren(Db& db, const std::string& organization_id) {
  const auto identity = company_identity(db, organization_id);
  if (!identity.is_object() || !identity.contains("siret") || !identity["siret"].is_string()) return std::nullopt;
  const auto siret = identity["siret"].get<std::string>();
  if (siret.size() != 14) return std::nullopt;
  return siret.substr(0, 9);
}

std::optional<std::string> instant_or_null(const std::optional<std::int64_t>& ms) {
  if (!ms) return std::nullopt;
  return format_instant(from_millis(*ms));
}

// Started at 10:00:00, an activation is open until just before 10:10:00. Expiry is not written to
// the row: the state stays EN_VERIFICATION, and activate may simply start again with a new token.
bool activation_open(const Row& r, TimePoint now) {
  return r.state == "EN_VERIFICATION" && r.started_at && now < from_millis(*r.started_at) + kActivationWindow;
}

// Creates the row on a company's first activation; on an existing row it changes the state alone
// and leaves the SIREN, hash and times as they were.
void set_state(Db& db, const std::string& organization_id, const std::string& state) {
  SQLite::Statement q(db,
                      "INSERT INTO einvoice_connections (organization_id, state) VALUES (?, ?) "
                      "ON CONFLICT (organization_id) DO UPDATE SET state = excluded.state");
  SQLite::bind(q, organization_id, state);
  q.exec();
}
}  // namespace

std::string connection_state(Db& db, const std::string& organization_id) { return load(db, organization_id).state; }

json EinvoiceConnection::status(const std::string& organization_id) {
  const auto now = s_.clock.now();
  return s_.store.read([&](Db& db) {
    const auto r = load(db, organization_id);
    json blocked = nullptr;
    if (!company_siren(db, organization_id)) blocked = "SIRET_A_COMPLETER";
    // Mirrors the state checks in activate, so the two must change together. It looks neither at
    // other organizations with the same SIREN nor at whether the platform is down, so activate can
    // still refuse after canActivate was true.
    const bool offered = r.state == "AUCUN" || r.state == "A_RECONNECTER" || r.state == "DEBRANCHE" ||
                         (r.state == "EN_VERIFICATION" && !activation_open(r, now));
    SQLite::Statement count(
        db, "SELECT COUNT(*) FROM received_invoices WHERE organization_id = ? AND state = 'A_REGARDER'");
    count.bind(1, organization_id);
    count.executeStep();
    const auto activated = instant_or_null(r.activated_at);
    const auto synced = instant_or_null(r.last_sync_at);
    return json{{"state", r.state},
                {"activatedAt", activated ? json(*activated) : json(nullptr)},
                {"lastSyncAt", synced ? json(*synced) : json(nullptr)},
                {"toReview", count.getColumn(0).getInt64()},
                {"canActivate", offered && blocked.is_null()},
                {"blockedReason", blocked}};
  });
}

std::string EinvoiceConnection::activate(const std::string& organization_id) {
  const auto now = s_.clock.now();
  const auto token = new_link_token();
  s_.store.write([&](Db& db) {
    const auto r = load(db, organization_id);
    const auto siren = company_siren(db, organization_id);
    if (!siren) throw conflict("SIRET_A_COMPLETER");
    if (r.state == "ACTIF" || r.state == "NON_INSCRIT") throw conflict("DEJA_ACTIVE");
    if (activation_open(r, now)) throw conflict("ACTIVATION_EN_COURS");
    // One SIREN may be connected for one organization at a time. A_RECONNECTER still holds the
    // claim, while a pending activation or a disconnected company does not.
    SQLite::Statement elsewhere(db,
                                "SELECT 1 FROM einvoice_connections WHERE siren = ? AND organization_id <> ? "
                                "AND state IN ('ACTIF','NON_INSCRIT','A_RECONNECTER')");
    SQLite::bind(elsewhere, *siren, organization_id);
    if (elsewhere.executeStep()) throw conflict("DEJA_ACTIVE_AILLEURS");
    if (platform_->down()) throw Failure(FailureKind::Unavailable, "PLATEFORME_INDISPONIBLE");
    // Comes before the UPDATE because a company activating for the first time has no row yet, and
    // the UPDATE alone would match nothing.
    set_state(db, organization_id, "EN_VERIFICATION");
    SQLite::Statement q(db,
                        "UPDATE einvoice_connections SET siren = ?, activation_hash = ?, activation_started_at = ? "
                        "WHERE organization_id = ?");
    // The row receives the token's hash only; the plain token leaves in the returned address and
    // cannot be read back from here.
    SQLite::bind(q, *siren, s_.codes.hex(kActivationPurpose, token), to_millis(now), organization_id);
    q.exec();
  });
  return s_.public_address.base() + kActivationPath + token;
}

namespace {
std::optional<std::string> organization_of_token(Db& db, const KeyedHash& codes, const std::string& token) {
  SQLite::Statement q(db,
                      "SELECT organization_id FROM einvoice_connections WHERE activation_hash = ? "
                      "AND state = 'EN_VERIFICATION'");
  q.bind(1, codes.hex(kActivationPurpose, token));
  if (!q.executeStep()) return std::nullopt;
  return q.getColumn(0).getString();
}
}  // namespace

json EinvoiceConnection::activation_page_values(const std::string& token) {
  return s_.store.read([&](Db& db) -> json {
    const auto organization_id = organization_of_token(db, s_.codes, token);
    if (!organization_id) throw not_found();
    const auto identity = company_identity(db, *organization_id);
    return {{"company", identity.value("legalName", "")}, {"siret", identity.value("siret", "")}};
  });
}

bool EinvoiceConnection::finish_by_token(const std::string& token, const std::string& outcome) {
  // The lookup and the change are two separate store calls, so the state may move in between;
  // finish checks it again and throws NON_PERMIS in that case.
  const auto organization_id = s_.store.read([&](Db& db) { return organization_of_token(db, s_.codes, token); });
  if (!organization_id) return false;
  finish(*organization_id, outcome);
  return true;
}

void EinvoiceConnection::finish(const std::string& organization_id, const std::string& outcome) {
  const auto now = s_.clock.now();
  s_.store.write([&](Db& db) {
    if (load(db, organization_id).state != "EN_VERIFICATION") throw conflict("NON_PERMIS");
    // Clearing the hash ends the link after one use. activated_at is set for NON_INSCRIT as well
    // as ACTIF. The outcome is stored as passed, so callers must limit it to those two states.
    SQLite::Statement q(db,
                        "UPDATE einvoice_connections SET state = ?, activation_hash = NULL, "
                        "activated_at = ? WHERE organization_id = ?");
    SQLite::bind(q, outcome, to_millis(now), organization_id);
    q.exec();
  });
}

void EinvoiceConnection::take_directory(const std::string& organization_id) {
  s_.store.write([&](Db& db) {
    const auto state = load(db, organization_id).state;
    if (state == "ACTIF") throw conflict("DEJA_ACTIVE");
    if (state != "NON_INSCRIT") throw conflict("AUCUN_BRANCHEMENT");
    if (platform_->down()) throw Failure(FailureKind::Unavailable, "PLATEFORME_INDISPONIBLE");
    set_state(db, organization_id, "ACTIF");
  });
}

void EinvoiceConnection::disconnect(const std::string& organization_id) {
  s_.store.write([&](Db& db) {
    const auto state = load(db, organization_id).state;
    // EN_VERIFICATION passes this check, so disconnecting also cancels a pending activation: its
    // hash is cleared below and its link stops resolving.
    if (state == "AUCUN" || state == "DEBRANCHE" || state == "A_RECONNECTER") throw conflict("AUCUN_BRANCHEMENT");
    SQLite::Statement q(db,
                        "UPDATE einvoice_connections SET state = 'DEBRANCHE', activation_hash = NULL "
                        "WHERE organization_id = ?");
    q.bind(1, organization_id);
    q.exec();
  });
}

// Opens no write of its own and must run inside the caller's, on the same db. Every refusal is
// thrown before the UPDATE, so a refused attempt does not postpone the next permitted one.
void EinvoiceConnection::start_refresh(Db& db, const std::string& organization_id) {
  const auto now = s_.clock.now();
  const auto r = load(db, organization_id);
  if (r.state == "A_RECONNECTER") throw conflict("A_RECONNECTER");
  if (r.state != "ACTIF" && r.state != "NON_INSCRIT" && r.state != "EN_VERIFICATION")
    throw conflict("AUCUN_BRANCHEMENT");
  // After a reading at 12:00:00, a call at 12:00:59 is refused and one at 12:01:00 goes through.
  if (r.last_sync_at && now < from_millis(*r.last_sync_at) + kRefreshSpacing) throw conflict("TROP_TOT");
  if (platform_->down()) throw Failure(FailureKind::Unavailable, "PLATEFORME_INDISPONIBLE");
  SQLite::Statement q(db, "UPDATE einvoice_connections SET last_sync_at = ? WHERE organization_id = ?");
  SQLite::bind(q, to_millis(now), organization_id);
  q.exec();
}

}  // namespace pelmar
