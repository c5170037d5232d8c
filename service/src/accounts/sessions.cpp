/*
 * Opens, finds and revokes sessions stored as rows of the sessions table. A token is hashed with
 * SHA-256 on the way in and again at each lookup, and the Caller found carries that hash, which
 * logout hands back to revoke_session. Revoking stamps the row instead of deleting it.
 */
#include "accounts/sessions.h"

#include "common/digest.h"
#include "common/ids.h"

namespace pelmar {

NewSession open_session(Db& db, const std::string& user_id, TimePoint now) {
  // The expiry is set once, 30 days ahead, and find_session doesn't push it back.
  NewSession s{new_token(), now + std::chrono::duration_cast<std::chrono::milliseconds>(kSessionLife)};
  SQLite::Statement q(db, "INSERT INTO sessions (token_hash, user_id, created_at, expires_at) VALUES (?, ?, ?, ?)");
  q.bind(1, sha256_hex(s.token));
  q.bind(2, user_id);
  q.bind(3, static_cast<int64_t>(to_millis(now)));
  q.bind(4, static_cast<int64_t>(to_millis(s.expires_at)));
  q.exec();
  return s;
}

std::optional<Caller> find_session(Db& db, const std::string& token, TimePoint now) {
  // Looked up by the token's hash: the index sees only the digest, so timing reveals nothing of the token.
  SQLite::Statement q(db,
                      "SELECT u.id, u.organization_id, u.role FROM sessions s JOIN users u ON u.id = s.user_id "
                      "WHERE s.token_hash = ? AND s.revoked_at IS NULL AND s.expires_at > ? AND u.status = 'ACTIVE'");
  const auto hash = sha256_hex(token);
  q.bind(1, hash);
  q.bind(2, static_cast<int64_t>(to_millis(now)));
  // A session is already over at the very millisecond of its expires_at. The user's status is read
  // at each lookup, so deactivating a user cuts off sessions still open.
  if (!q.executeStep()) return std::nullopt;
  return Caller{q.getColumn(0).getString(), q.getColumn(1).getString(), q.getColumn(2).getString(), hash};
}

void revoke_session(Db& db, const std::string& token_hash, TimePoint now) {
  // The test on revoked_at keeps the time of the first revocation; a second call changes nothing.
  SQLite::Statement q(db, "UPDATE sessions SET revoked_at = ? WHERE token_hash = ? AND revoked_at IS NULL");
  q.bind(1, static_cast<int64_t>(to_millis(now)));
  q.bind(2, token_hash);
  q.exec();
}

void revoke_user_sessions(Db& db, const std::string& user_id, TimePoint now) {
  SQLite::Statement q(db, "UPDATE sessions SET revoked_at = ? WHERE user_id = ? AND revoked_at IS NULL");
  q.bind(1, static_cast<int64_t>(to_millis(now)));
  q.bind(2, user_id);
  q.exec();
}

}  // namespace pelmar
