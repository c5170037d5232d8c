/*
 * Lists an organisation's people, adds field workers, hands out their pairing codes and cuts their
 * access. Each change runs in one `write` transaction of the store, so its steps are kept together
 * or not at all. Adding a worker and asking for a new code both end in `issue_pairing_code`, which
 * voids the earlier unused codes, stores a hash and returns the code itself. The clock is read
 * once per call, before the transaction, so the times written by one call agree.
 */
#include "team/team.h"

#include "accounts/code_hashes.h"
#include "accounts/sessions.h"
#include "common/failure.h"
#include "common/ids.h"
#include "common/value_rules.h"

namespace pelmar {

namespace {
int64_t ms(TimePoint t) { return static_cast<int64_t>(to_millis(t)); }

// The worker's status when the id names a field worker of this organisation; otherwise 404, as for an unknown id.
std::string field_worker_status(Db& db, const std::string& organization_id, const std::string& user_id) {
  if (!is_uuid(user_id)) throw not_found("SALARIE_INTROUVABLE");
  SQLite::Statement q(db, "SELECT status FROM users WHERE id = ? AND organization_id = ? AND role = 'FIELD'");
  q.bind(1, user_id);
  q.bind(2, organization_id);
  if (!q.executeStep()) throw not_found("SALARIE_INTROUVABLE");
  return q.getColumn(0).getString();
}
}  // namespace

nlohmann::json issue_pairing_code(Db& db, const KeyedHash& codes, const std::string& user_id, TimePoint now) {
  // Rows of used codes stay. The caller's transaction covers this delete too, so a failure further
  // down brings the earlier codes back.
  SQLite::Statement drop(db, "DELETE FROM pairing_codes WHERE user_id = ? AND used_at IS NULL");
  drop.bind(1, user_id);
  drop.exec();
  // Codes are short, so a clash with a live code of another worker is possible: draw again.
  for (;;) {
    const auto code = new_pairing_code();
    SQLite::Statement q(db,
                        "INSERT OR IGNORE INTO pairing_codes (code_hash, user_id, created_at, expires_at) "
                        "VALUES (?, ?, ?, ?)");
    const auto expires_at = now + std::chrono::duration_cast<std::chrono::milliseconds>(kPairingCodeLife);
    q.bind(1, pairing_code_hash(codes, code));
    q.bind(2, user_id);
    q.bind(3, ms(now));
    q.bind(4, ms(expires_at));
    // `exec` gives the number of rows changed: 1 when the row went in, 0 when SQLite ignored it
    // over a clash, and then the loop draws and hashes another code.
    if (q.exec() == 1) return {{"userId", user_id}, {"code", code}, {"expiresAt", format_instant(expires_at)}};
  }
}

Team::Team(Services& services) : s_(services) {}

nlohmann::json Team::members(const std::string& organization_id) {
  const auto now = s_.clock.now();
  return s_.store.read([&](Db& db) {
    // A session counts while it is neither revoked nor expired; one whose expiry equals `now` is
    // already over. The rowid settles the order of people created in the same millisecond.
    SQLite::Statement q(db,
                        "SELECT u.id, u.display_name, u.role, u.status, EXISTS (SELECT 1 FROM sessions s "
                        "WHERE s.user_id = u.id AND s.revoked_at IS NULL AND s.expires_at > ?) "
                        "FROM users u WHERE u.organization_id = ? ORDER BY u.created_at, u.rowid");
    q.bind(1, ms(now));
    q.bind(2, organization_id);
    auto list = nlohmann::json::array();
    while (q.executeStep()) {
      list.push_back({{"id", q.getColumn(0).getString()},
                      {"displayName", q.getColumn(1).getString()},
                      {"role", q.getColumn(2).getString()},
                      {"status", q.getColumn(3).getString()},
                      {"hasActiveSession", q.getColumn(4).getInt() != 0}});
    }
    return list;
  });
}

nlohmann::json Team::add_field_user(const std::string& organization_id, const std::string& display_name) {
  const auto now = s_.clock.now();
  return s_.store.write([&](Db& db) {
    const auto user_id = new_id();
    SQLite::Statement q(db,
                        "INSERT INTO users (id, organization_id, role, display_name, created_at) "
                        "VALUES (?, ?, 'FIELD', ?, ?)");
    q.bind(1, user_id);
    q.bind(2, organization_id);
    q.bind(3, display_name);
    q.bind(4, ms(now));
    q.exec();
    return issue_pairing_code(db, s_.codes, user_id, now);
  });
}

nlohmann::json Team::new_pairing_code(const std::string& organization_id, const std::string& user_id) {
  const auto now = s_.clock.now();
  return s_.store.write([&](Db& db) {
    // Read under the write lock, so no `disable` can slip in between this check and the new code.
    if (field_worker_status(db, organization_id, user_id) != "ACTIVE") throw conflict("ACCES_COUPE");
    return issue_pairing_code(db, s_.codes, user_id, now);
  });
}

void Team::disable(const std::string& organization_id, const std::string& user_id) {
  const auto now = s_.clock.now();
  s_.store.write([&](Db& db) {
    // Called for its 404 alone: the UPDATE below matches on the id only, so this check is what
    // keeps out owners and other organisations' workers. A worker already disabled passes, and the
    // same steps run again.
    field_worker_status(db, organization_id, user_id);
    SQLite::Statement q(db, "UPDATE users SET status = 'DISABLED' WHERE id = ?");
    q.bind(1, user_id);
    q.exec();
    revoke_user_sessions(db, user_id, now);
    SQLite::Statement codes(db, "DELETE FROM pairing_codes WHERE user_id = ? AND used_at IS NULL");
    codes.bind(1, user_id);
    codes.exec();
  });
}

}  // namespace pelmar
