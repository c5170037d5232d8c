#include "accounts/accounts.h"

#include "accounts/code_hashes.h"
#include "common/digest.h"
#include "common/failure.h"
#include "common/ids.h"

namespace pelmar {

namespace {
int64_t ms(TimePoint t) { return static_cast<int64_t>(to_millis(t)); }

struct Owner {
  std::string id;
  std::string display_name;
};

std::optional<Owner> active_owner_by_email(Db& db, const std::string& email) {
  SQLite::Statement q(db,
                      "SELECT id, display_name FROM users WHERE email = ? AND role = 'ADMIN' AND status = 'ACTIVE'");
  q.bind(1, email);
  if (!q.executeStep()) return std::nullopt;
  return Owner{q.getColumn(0).getString(), q.getColumn(1).getString()};
}

Owner create_owner(Db& db, const NewAccount& account, const std::string& email, TimePoint now) {
  const auto organization_id = new_id();
  const auto user_id = new_id();
  SQLite::Statement org(db, "INSERT INTO organizations (id, name, created_at) VALUES (?, ?, ?)");
  org.bind(1, organization_id);
  org.bind(2, account.organization_name);
  org.bind(3, ms(now));
  org.exec();
  SQLite::Statement user(db,
                         "INSERT INTO users (id, organization_id, role, display_name, email, created_at) "
                         "VALUES (?, ?, 'ADMIN', ?, ?, ?)");
  user.bind(1, user_id);
  user.bind(2, organization_id);
  user.bind(3, account.display_name);
  user.bind(4, email);
  user.bind(5, ms(now));
  user.exec();
  return {user_id, account.display_name};
}

void void_sign_in_codes(Db& db, const std::string& user_id, TimePoint now) {
  SQLite::Statement q(db, "UPDATE sign_in_codes SET used_at = ? WHERE user_id = ? AND used_at IS NULL");
  q.bind(1, ms(now));
  q.bind(2, user_id);
  q.exec();
}

enum class Outcome { Accepted, Refused, Locked };
struct Attempt {
  Outcome outcome;
  long wait_s = 0;
  NewSession session;
};

NewSession settle(const Attempt& a) {
  if (a.outcome == Outcome::Locked) throw too_many(a.wait_s);
  if (a.outcome == Outcome::Refused) throw unauthenticated("CODE_INVALIDE");
  return a.session;
}
}  // namespace

Accounts::Accounts(Services& services) : s_(services) {}

void Accounts::check_mail_cap(Db& db, const std::string& email, TimePoint now) {
  // Counted for every address, known or not, so the cap itself tells nothing.
  if (long wait = code_mails_.wait_seconds(db, email, now)) throw too_many(wait);
  code_mails_.count(db, email, now);
}

void Accounts::mail_code(Db& db, const std::string& user_id, const std::string& display_name, const std::string& email,
                         TimePoint now) {
  // A new code replaces the earlier ones: only the latest mail works.
  void_sign_in_codes(db, user_id, now);
  const auto code = new_sign_in_code();
  SQLite::Statement q(
      db, "INSERT INTO sign_in_codes (id, user_id, code_hash, created_at, expires_at) VALUES (?, ?, ?, ?, ?)");
  q.bind(1, new_id());
  q.bind(2, user_id);
  q.bind(3, sign_in_code_hash(s_.codes, user_id, code));
  q.bind(4, ms(now));
  q.bind(5, ms(now + kSignInCodeLife));
  q.exec();
  s_.mail.send({email, "Votre code de connexion Pelmar",
                "Bonjour " + display_name + ",\n\nVotre code de connexion à Pelmar : " + code +
                    "\n\nIl marche une seule fois, pendant 10 minutes.\n"
                    "Si vous n'avez rien demandé, ignorez ce message.\n"});
}

// What the address gets is worked out after the answer (whether it has an account, a new account,
// the code and its mail): the answer itself does the same work for every address, so its time
// tells nothing. With `account`, an address without one gets it, named so.
void Accounts::after_answer(const std::string& email, std::optional<NewAccount> account, TimePoint now) {
  s_.later.post([self = shared_from_this(), email, account = std::move(account), now] {
    self->s_.store.write([&](Db& db) {
      auto owner = active_owner_by_email(db, email);
      if (!owner && account) owner = create_owner(db, *account, email, now);
      if (owner) self->mail_code(db, owner->id, owner->display_name, email, now);
    });
  });
}

void Accounts::signup(const std::string& organization_name, const std::string& display_name, const std::string& email) {
  const auto now = s_.clock.now();
  s_.store.write([&](Db& db) { check_mail_cap(db, email, now); });
  after_answer(email, NewAccount{organization_name, display_name}, now);
}

void Accounts::request_code(const std::string& email) {
  const auto now = s_.clock.now();
  s_.store.write([&](Db& db) { check_mail_cap(db, email, now); });
  after_answer(email, std::nullopt, now);
}

NewSession Accounts::verify_code(const std::string& email, const std::string& code) {
  const auto now = s_.clock.now();
  // The refusal is committed before it is answered, so a wrong code always counts. The same
  // queries and the same hash run whether the address has an account or not (an unknown one
  // looks up the codes of nobody), so a wrong code takes as long for both.
  return settle(s_.store.write([&](Db& db) -> Attempt {
    if (long wait = wrong_codes_.wait_seconds(db, email, now)) return {Outcome::Locked, wait, {}};
    const auto owner = active_owner_by_email(db, email);
    const auto user_id = owner ? owner->id : std::string();
    SQLite::Statement q(db,
                        "SELECT id, code_hash FROM sign_in_codes WHERE user_id = ? AND used_at IS NULL "
                        "AND expires_at > ? ORDER BY created_at DESC LIMIT 1");
    q.bind(1, user_id);
    q.bind(2, ms(now));
    const bool found = q.executeStep();
    const auto stored = found ? q.getColumn(1).getString() : std::string(64, '0');
    if (equal_constant_time(sign_in_code_hash(s_.codes, user_id, code), stored) && found) {
      SQLite::Statement use(db, "UPDATE sign_in_codes SET used_at = ? WHERE id = ?");
      use.bind(1, ms(now));
      use.bind(2, q.getColumn(0).getString());
      use.exec();
      wrong_codes_.clear(db, email);
      return {Outcome::Accepted, 0, open_session(db, user_id, now)};
    }
    wrong_codes_.count(db, email, now);
    // Once the cap is reached the mailed code is void: the owner asks for a new one after the pause.
    if (wrong_codes_.wait_seconds(db, email, now) > 0) void_sign_in_codes(db, user_id, now);
    return {Outcome::Refused, 0, {}};
  }));
}

NewSession Accounts::pair(const std::string& code, const std::string& peer) {
  const auto now = s_.clock.now();
  const auto hash = pairing_code_hash(s_.codes, normalise_pairing_code(code));
  return settle(s_.store.write([&](Db& db) -> Attempt {
    // A wrong code names no organisation, so besides each caller's cap one cap counts every
    // caller together: guesses spread over many addresses are checked no more often.
    const long wait =
        std::max(wrong_pairings_.wait_seconds(db, peer, now), all_wrong_pairings_.wait_seconds(db, kEveryCaller, now));
    if (wait > 0) return {Outcome::Locked, wait, {}};
    // Access codes carry no account name, so they are found by their hash alone.
    SQLite::Statement q(db,
                        "SELECT p.user_id FROM pairing_codes p JOIN users u ON u.id = p.user_id "
                        "WHERE p.code_hash = ? AND p.used_at IS NULL AND p.expires_at > ? "
                        "AND u.role = 'FIELD' AND u.status = 'ACTIVE'");
    q.bind(1, hash);
    q.bind(2, ms(now));
    if (!q.executeStep()) {
      wrong_pairings_.count(db, peer, now);
      all_wrong_pairings_.count(db, kEveryCaller, now);
      return {Outcome::Refused, 0, {}};
    }
    const auto user_id = q.getColumn(0).getString();
    SQLite::Statement use(db, "UPDATE pairing_codes SET used_at = ? WHERE code_hash = ?");
    use.bind(1, ms(now));
    use.bind(2, hash);
    use.exec();
    return {Outcome::Accepted, 0, open_session(db, user_id, now)};
  }));
}

void Accounts::logout(const Caller& caller) {
  const auto now = s_.clock.now();
  s_.store.write([&](Db& db) { revoke_session(db, caller.token_hash, now); });
}

nlohmann::json Accounts::me(const Caller& caller) {
  return s_.store.read([&](Db& db) {
    SQLite::Statement q(db,
                        "SELECT u.display_name, u.email, o.name, o.trade_pack, o.time_zone FROM users u "
                        "JOIN organizations o ON o.id = u.organization_id WHERE u.id = ? AND o.id = ?");
    q.bind(1, caller.user_id);
    q.bind(2, caller.organization_id);
    if (!q.executeStep()) throw unauthenticated();
    const bool owner = caller.role == "ADMIN";
    nlohmann::json user = {{"id", caller.user_id}, {"displayName", q.getColumn(0).getString()}};
    if (owner) user["email"] = q.getColumn(1).getString();
    const auto time_zone = q.getColumn(4).getString();
    nlohmann::json organization = {{"name", q.getColumn(2).getString()},
                                   {"tradePack", q.getColumn(3).isNull() ? nlohmann::json(nullptr)
                                                                         : nlohmann::json(q.getColumn(3).getString())},
                                   {"timeZone", time_zone.empty() ? "Europe/Paris" : time_zone}};
    if (owner) organization["id"] = caller.organization_id;
    return nlohmann::json{{"role", caller.role},
                          {"user", user},
                          {"organization", organization},
                          {"serverTime", format_instant(s_.clock.now())}};
  });
}

}  // namespace pelmar
