#include "store/migrations.h"

#include <string>
#include <vector>

namespace pelmar {

namespace {
// Instants are stored as integer milliseconds since the epoch; secrets only as SHA-256 hex.
const std::vector<std::string> kMigrations = {
    // 1: organisations, users, sessions, codes, attempt counters.
    R"sql(
CREATE TABLE organizations (
  id TEXT PRIMARY KEY,
  name TEXT NOT NULL,
  trade_pack TEXT CHECK (trade_pack IN ('CHANTIER','INTERVENTION','COMMANDE','DOSSIER')),
  time_zone TEXT NOT NULL DEFAULT 'Europe/Paris',
  created_at INTEGER NOT NULL
);
CREATE TABLE users (
  id TEXT PRIMARY KEY,
  organization_id TEXT NOT NULL REFERENCES organizations(id),
  role TEXT NOT NULL CHECK (role IN ('ADMIN','FIELD')),
  display_name TEXT NOT NULL,
  email TEXT UNIQUE,
  status TEXT NOT NULL DEFAULT 'ACTIVE' CHECK (status IN ('ACTIVE','DISABLED')),
  created_at INTEGER NOT NULL,
  CHECK ((role = 'ADMIN') = (email IS NOT NULL))
);
CREATE INDEX users_by_organization ON users(organization_id, created_at);
CREATE TABLE sessions (
  token_hash TEXT PRIMARY KEY,
  user_id TEXT NOT NULL REFERENCES users(id),
  created_at INTEGER NOT NULL,
  expires_at INTEGER NOT NULL,
  revoked_at INTEGER
);
CREATE INDEX sessions_by_user ON sessions(user_id);
CREATE TABLE sign_in_codes (
  id TEXT PRIMARY KEY,
  user_id TEXT NOT NULL REFERENCES users(id),
  code_hash TEXT NOT NULL,
  created_at INTEGER NOT NULL,
  expires_at INTEGER NOT NULL,
  used_at INTEGER
);
CREATE INDEX sign_in_codes_by_user ON sign_in_codes(user_id, created_at);
CREATE TABLE pairing_codes (
  code_hash TEXT PRIMARY KEY,
  user_id TEXT NOT NULL REFERENCES users(id),
  created_at INTEGER NOT NULL,
  expires_at INTEGER NOT NULL,
  used_at INTEGER
);
CREATE INDEX pairing_codes_by_user ON pairing_codes(user_id);
CREATE TABLE attempt_counters (
  scope TEXT NOT NULL,
  key_hash TEXT NOT NULL,
  window_start INTEGER NOT NULL,
  count INTEGER NOT NULL,
  PRIMARY KEY (scope, key_hash)
);
)sql",
    // 2: actions to approve (payload in its canonical JSON form, digest of that form).
    R"sql(
CREATE TABLE actions (
  id TEXT PRIMARY KEY,
  organization_id TEXT NOT NULL REFERENCES organizations(id),
  kind TEXT NOT NULL CHECK (kind IN ('EMAIL','QUOTE_EMAIL','INVOICE_EMAIL','INVOICE_REMINDER','DOCUMENT_EMAIL','DEPOT_EMAIL','REQUEST_REPLY')),
  payload TEXT NOT NULL,
  payload_sha256 TEXT NOT NULL,
  status TEXT NOT NULL CHECK (status IN ('PENDING_APPROVAL','APPROVED','EXECUTING','DONE','FAILED','REJECTED')),
  execute_at INTEGER,
  outcome TEXT CHECK (outcome IN ('REFUSE','ERREUR','INCERTAIN')),
  link_url TEXT,
  slot_taken INTEGER NOT NULL DEFAULT 0,
  created_at INTEGER NOT NULL,
  done_at INTEGER
);
CREATE INDEX actions_by_organization ON actions(organization_id, status, created_at);
CREATE INDEX actions_due ON actions(status, execute_at);
)sql",
};
}  // namespace

int schema_version_target() { return int(kMigrations.size()); }

void migrate(Db& db) {
  int version = db.execAndGet("PRAGMA user_version").getInt();
  for (int v = version; v < int(kMigrations.size()); ++v) {
    SQLite::Transaction tx(db);
    db.exec(kMigrations[size_t(v)]);
    db.exec("PRAGMA user_version = " + std::to_string(v + 1));  // a constant of ours, not input
    tx.commit();
  }
}

}  // namespace pelmar
