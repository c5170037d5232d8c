/*
 * Keeps prepared messages in the actions table and moves them from waiting for approval to sent,
 * failed or rejected. Owner calls read the row and test its status inside one store transaction
 * before changing it. Approving only writes a due time; a background thread later calls run_due,
 * which picks the due ids and hands them to execute. That method claims the row, sends the mail
 * outside any transaction and records the result in another one. Hooks registered per kind supply
 * links, attachments, refusals and traces. Request threads and the executor share the hooks, the
 * refused addresses and the stop flag, guarded by separate mutexes.
 */
#include "actions/actions.h"

#include "actions/action_payload.h"
#include "common/digest.h"
#include "common/failure.h"
#include "common/ids.h"
#include "common/log.h"
#include "common/value_rules.h"

namespace pelmar {

namespace {
using nlohmann::json;

// An idle executor looks for due actions about five times a second, so this is roughly the longest
// an approved mail waits past its due time when no other sending is under way.
constexpr auto kExecutorPeriod = std::chrono::milliseconds(200);

// read_row takes these by position, so this order and its indexes 0 to 8 must change together.
const char* kColumns = "id, kind, payload, payload_sha256, status, execute_at, outcome, link_url, created_at";

// Holds a copy of one actions row, usable after the statement that read it is gone. An empty
// optional stands for SQL NULL.
struct Row {
  std::string id, kind, sha256, status;
  json payload;
  std::optional<int64_t> execute_at;
  std::optional<std::string> outcome, link_url;
  int64_t created_at = 0;
};

Row read_row(SQLite::Statement& q) {
  Row r;
  r.id = q.getColumn(0).getString();
  r.kind = q.getColumn(1).getString();
  r.payload = json::parse(q.getColumn(2).getString());
  r.sha256 = q.getColumn(3).getString();
  r.status = q.getColumn(4).getString();
  if (!q.getColumn(5).isNull()) r.execute_at = q.getColumn(5).getInt64();
  if (!q.getColumn(6).isNull()) r.outcome = q.getColumn(6).getString();
  if (!q.getColumn(7).isNull()) r.link_url = q.getColumn(7).getString();
  r.created_at = q.getColumn(8).getInt64();
  return r;
}

// The link passed in is the one link_of resolved, not the row's stored column, and it is shown
// only for DEPOT_EMAIL. Absent values go out as an explicit null, so the keys are the same for
// every action.
json to_json(const Row& r, const std::optional<std::string>& link_url) {
  return {{"id", r.id},
          {"kind", r.kind},
          {"payloadSha256", r.sha256},
          {"status", r.status},
          {"executeAt", r.execute_at ? json(format_instant(from_millis(*r.execute_at))) : json(nullptr)},
          {"outcome", r.outcome ? json(*r.outcome) : json(nullptr)},
          {"createdAt", format_instant(from_millis(r.created_at))},
          {"payload", r.payload},
          {"linkUrl", r.kind == "DEPOT_EMAIL" && link_url ? json(*link_url) : json(nullptr)}};
}

// The action of this organisation; an id of another organisation reads as unknown.
Row find(Db& db, const std::string& organization_id, const std::string& action_id) {
  // A malformed id gets the same answer as an unknown one, without a query.
  if (!is_uuid(action_id)) throw not_found("ACTION_INTROUVABLE");
  SQLite::Statement q(db, std::string("SELECT ") + kColumns + " FROM actions WHERE id = ? AND organization_id = ?");
  q.bind(1, action_id);
  q.bind(2, organization_id);
  if (!q.executeStep()) throw not_found("ACTION_INTROUVABLE");
  return read_row(q);
}

// Writes execute_at and outcome on each call, so an omitted value becomes NULL: that is how a
// cancel drops the due time and prepare_again drops the old outcome. The WHERE tests the id alone,
// so callers must first check organisation and status, in the same transaction.
void set_status(Db& db, const std::string& action_id, const std::string& status, std::optional<int64_t> execute_at,
                std::optional<std::string> outcome = std::nullopt) {
  SQLite::Statement q(db, "UPDATE actions SET status = ?, execute_at = ?, outcome = ? WHERE id = ?");
  q.bind(1, status);
  if (execute_at) q.bind(2, *execute_at);
  else q.bind(2);
  if (outcome) q.bind(3, *outcome);
  else q.bind(3);
  q.bind(4, action_id);
  q.exec();
}

}  // namespace

// Gives none when nothing is stored and the kind has no link hook. The hook queries through the
// caller's Db, so approve judges the link in the very transaction that writes the approval.
std::optional<std::string> Actions::link_of(Db& db, const std::string& organization_id, const std::string& kind,
                                            const json& payload, const std::optional<std::string>& stored) const {
  // Only an action made by the test hooks stores its link; the area that prepares the kind reads it live.
  if (stored) return stored;
  const auto hooks = sending_hooks(kind);
  if (hooks.link_url) return hooks.link_url(db, organization_id, payload);
  return std::nullopt;
}

// The condition is pasted into the SQL and may carry ORDER BY and LIMIT as well, so it must be a
// constant written in the code, as both calls in list do.
json Actions::list_where(Db& db, const std::string& organization_id, const char* condition) const {
  SQLite::Statement q(db,
                      std::string("SELECT ") + kColumns + " FROM actions WHERE organization_id = ? AND " + condition);
  q.bind(1, organization_id);
  // The rows are read to the end first, so the queries a link hook makes do not run in the middle
  // of this one.
  std::vector<Row> rows;
  while (q.executeStep()) rows.push_back(read_row(q));
  auto out = json::array();
  for (const auto& r : rows) out.push_back(to_json(r, link_of(db, organization_id, r.kind, r.payload, r.link_url)));
  return out;
}

Actions::Actions(Services& services) : s_(services) {
  // A sending under way when the service stopped may or may not have left: it is not confirmed.
  s_.store.write([](Db& db) {
    db.exec("UPDATE actions SET status = 'FAILED', outcome = 'INCERTAIN' WHERE status = 'EXECUTING'");
  });
  // Started after the update above: once the executor runs, an EXECUTING row may be a live sending
  // of this process and must not be marked as failed.
  executor_ = std::thread([this] { executor_loop(); });
}

// The flag is set under wake_mutex_ so that the executor cannot miss it between testing it and
// going to sleep. A pass already under way finishes all its due actions before join returns.
Actions::~Actions() {
  {
    std::lock_guard lock(wake_mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  executor_.join();
}

// Approved actions stay in the first list until they are claimed, so they can still be cancelled
// from there. It runs oldest first, the failures newest first; rowid settles equal creation times.
json Actions::list(const std::string& organization_id) {
  return s_.store.read([&](Db& db) {
    return json{{"toApprove", list_where(db, organization_id,
                                         "status IN ('PENDING_APPROVAL','APPROVED') ORDER BY created_at, rowid")},
                {"failed",
                 list_where(db, organization_id, "status = 'FAILED' ORDER BY created_at DESC, rowid LIMIT 50")}};
  });
}

json Actions::get(const std::string& organization_id, const std::string& action_id) {
  return s_.store.read([&](Db& db) {
    const auto r = find(db, organization_id, action_id);
    return to_json(r, link_of(db, organization_id, r.kind, r.payload, r.link_url));
  });
}

// The caller sends back the digest of the content it was shown. As adjust rewrites the stored
// digest, approving a text that has changed since ends in CONTENU_MODIFIE. The checks and the
// status change share one write transaction, so no adjustment can slip in between them.
json Actions::approve(const std::string& organization_id, const std::string& action_id, const std::string& sha256) {
  const auto now = s_.clock.now();
  return s_.store.write([&](Db& db) {
    auto r = find(db, organization_id, action_id);
    if (r.status != "PENDING_APPROVAL") throw conflict("DEJA_TRAITEE");
    if (!equal_constant_time(r.sha256, sha256)) throw conflict("CONTENU_MODIFIE");
    if (const auto hooks = sending_hooks(r.kind); hooks.approval_refusal)
      if (const auto refusal = hooks.approval_refusal(db, organization_id, action_id, r.payload))
        throw conflict(*refusal);
    if (r.kind == "DEPOT_EMAIL" && !link_of(db, organization_id, r.kind, r.payload, r.link_url))
      throw conflict("LIEN_EXPIRE");
    if (!mail_available_) throw Failure(FailureKind::Unavailable, "ENVOI_INDISPONIBLE");
    // Counted from the instant read on entry: a call at 10:00:00.000 gives an action due at
    // 10:00:08.000.
    const auto execute_at = now + kExecutionDelay;
    set_status(db, action_id, "APPROVED", to_millis(execute_at));
    return json{{"executeAt", format_instant(execute_at)}};
  });
}

// Repeating a cancel is harmless: the first one puts the action back to PENDING_APPROVAL without a
// due time, the second finds it there and returns.
void Actions::cancel(const std::string& organization_id, const std::string& action_id) {
  s_.store.write([&](Db& db) {
    auto r = find(db, organization_id, action_id);
    // Not approved (or approval never went through): nothing can leave, so the cancel succeeds as is.
    if (r.status == "PENDING_APPROVAL" || r.status == "REJECTED") return;
    if (r.status == "APPROVED") return set_status(db, action_id, "PENDING_APPROVAL", std::nullopt);
    // A sending that failed for sure left nothing; one not confirmed may have left.
    if (r.status == "FAILED" && r.outcome != "INCERTAIN") return;
    // Reached for EXECUTING, DONE, and FAILED with INCERTAIN. A failure without an outcome
    // returned above, since an empty optional differs from any string.
    throw conflict("TROP_TARD");
  });
}

// A second reject returns before the update, so done_at keeps the first instant. Rejecting an
// approved action also clears its due time and takes it out of what run_due selects.
void Actions::reject(const std::string& organization_id, const std::string& action_id) {
  s_.store.write([&](Db& db) {
    auto r = find(db, organization_id, action_id);
    if (r.status == "REJECTED") return;
    if (r.status != "PENDING_APPROVAL" && r.status != "APPROVED") throw conflict("DEJA_TRAITEE");
    set_status(db, action_id, "REJECTED", std::nullopt);
    // When it was ignored is shown beside what it was about (a reminder "ignorée le …").
    SQLite::Statement at(db, "UPDATE actions SET done_at = ? WHERE id = ?");
    at.bind(1, to_millis(s_.clock.now()));
    at.bind(2, action_id);
    at.exec();
  });
}

// An approved action must be cancelled before its text can change. Payload and digest are written
// in one update, so the digest to approve next always belongs to the stored text.
json Actions::adjust(const std::string& organization_id, const std::string& action_id, const std::string& subject,
                     const std::string& text) {
  return s_.store.write([&](Db& db) {
    auto r = find(db, organization_id, action_id);
    if (r.status != "PENDING_APPROVAL") throw conflict("DEJA_TRAITEE");
    const auto link = link_of(db, organization_id, r.kind, r.payload, r.link_url);
    if (!is_adjustable_kind(r.kind) || (r.kind == "DEPOT_EMAIL" && !link)) throw conflict("NON_AJUSTABLE");
    auto payload = r.payload;
    payload["subject"] = subject;
    payload["text"] = text;
    // Throws before anything is written when the new text breaks the contract. The digest below is
    // taken from the normalised payload this returns, not from the raw input.
    payload = checked_payload(r.kind, payload);
    r.payload = payload;
    r.sha256 = canonical_sha256(payload);
    SQLite::Statement q(db, "UPDATE actions SET payload = ?, payload_sha256 = ? WHERE id = ?");
    q.bind(1, canonical_json(payload));
    q.bind(2, r.sha256);
    q.bind(3, action_id);
    q.exec();
    return to_json(r, link);
  });
}

// The payload and its digest are untouched, but a new approval is needed before anything is sent.
// The row in memory is changed by hand to match the update, which saves reading it again.
json Actions::prepare_again(const std::string& organization_id, const std::string& action_id) {
  return s_.store.write([&](Db& db) {
    auto r = find(db, organization_id, action_id);
    if (r.status != "FAILED") throw conflict("DEJA_TRAITEE");
    if (r.kind != "EMAIL") throw conflict("NON_PREPARABLE");
    set_status(db, action_id, "PENDING_APPROVAL", std::nullopt);
    r.status = "PENDING_APPROVAL";
    r.execute_at.reset();
    r.outcome.reset();
    return to_json(r, link_of(db, organization_id, r.kind, r.payload, r.link_url));
  });
}

// The payload is checked before the insert, so a bad one leaves no row. Status and outcome are
// stored as given, which lets the test hooks create an action that has already failed. No due time
// is set here; approve gives it.
std::string Actions::create(const std::string& organization_id, const NewAction& a) {
  auto payload = checked_payload(a.kind, a.payload);
  auto id = new_id();
  const auto now = s_.clock.now();
  s_.store.write([&](Db& db) {
    SQLite::Statement q(db,
                        "INSERT INTO actions (id, organization_id, kind, payload, payload_sha256, status, outcome, "
                        "link_url, created_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)");
    q.bind(1, id);
    q.bind(2, organization_id);
    q.bind(3, a.kind);
    q.bind(4, canonical_json(payload));
    q.bind(5, canonical_sha256(payload));
    q.bind(6, a.status);
    if (a.outcome) q.bind(7, *a.outcome);
    else q.bind(7);
    if (a.link_url) q.bind(8, *a.link_url);
    else q.bind(8);
    q.bind(9, to_millis(now));
    q.exec();
  });
  return id;
}

// The selected ids are only candidates: one cancelled after this read is passed over by execute,
// which tests the status again. The result counts the ids handed to execute.
int Actions::run_due() {
  std::lock_guard lock(run_mutex_);
  const auto now = to_millis(s_.clock.now());
  auto due = s_.store.read([&](Db& db) {
    SQLite::Statement q(db, "SELECT id FROM actions WHERE status = 'APPROVED' AND execute_at <= ? ORDER BY execute_at");
    q.bind(1, now);
    std::vector<std::string> ids;
    while (q.executeStep()) ids.push_back(q.getColumn(0).getString());
    return ids;
  });
  int ran = 0;
  for (const auto& id : due) {
    execute(id);
    ++ran;
  }
  return ran;
}

// The address of the organisation's owner (its first owner account still active), where the
// client's reply to a mail sent for the owner goes.
std::optional<std::string> Actions::owner_address(const std::string& organization_id) const {
  return s_.store.read([&](Db& db) -> std::optional<std::string> {
    SQLite::Statement q(db,
                        "SELECT email FROM users WHERE organization_id = ? AND role = 'ADMIN' AND status = 'ACTIVE' "
                        "ORDER BY created_at LIMIT 1");
    q.bind(1, organization_id);
    // With no active owner account the mail is still sent, and its reply_to gets no value.
    if (!q.executeStep()) return std::nullopt;
    return q.getColumn(0).getString();
  });
}

// Works in three steps: claim, send, record. Sending happens between the transactions, so a slow
// mail does not hold the store. If the process dies before the result is recorded, the row stays
// EXECUTING and the next start marks it INCERTAIN.
void Actions::execute(const std::string& action_id) {
  // Claimed in its own transaction: a cancel that got there first leaves it APPROVED no more.
  auto claimed = s_.store.write([&](Db& db) -> std::optional<Row> {
    // The count of changed rows tells who won: 0 means the action was cancelled, rejected or
    // claimed since run_due read its id.
    SQLite::Statement q(db, "UPDATE actions SET status = 'EXECUTING' WHERE id = ? AND status = 'APPROVED'");
    q.bind(1, action_id);
    if (q.exec() != 1) return std::nullopt;
    SQLite::Statement r(db, std::string("SELECT ") + kColumns + " FROM actions WHERE id = ?");
    r.bind(1, action_id);
    r.executeStep();
    return read_row(r);
  });
  if (!claimed) return;
  std::string status = "DONE";
  std::optional<std::string> outcome;
  const SendingHooks hooks = sending_hooks(claimed->kind);
  std::optional<std::string> link_url;
  // execute gets only an id and kColumns leaves out the organisation, so it is read here. The link
  // is resolved again because the one seen at approval may no longer hold.
  const std::string organization_id = s_.store.read([&](Db& db) {
    SQLite::Statement q(db, "SELECT organization_id FROM actions WHERE id = ?");
    q.bind(1, action_id);
    q.executeStep();
    auto org = q.getColumn(0).getString();
    link_url = link_of(db, org, claimed->kind, claimed->payload, claimed->link_url);
    return org;
  });
  // The first case that matches decides: with the switch off, a refused address also ends as
  // ERREUR, not REFUSE.
  if (!mail_available_) {
    status = "FAILED";
    outcome = "ERREUR";
  } else if (is_refused(claimed->payload.value("to", std::string()))) {
    status = "FAILED";
    outcome = "REFUSE";
  } else if (claimed->kind == "DEPOT_EMAIL" && !link_url) {
    // The link was cut or ran out after approval: a mail with a dead link does not leave.
    status = "FAILED";
    outcome = "ERREUR";
  } else {
    try {
      const auto& p = claimed->payload;
      Mail mail{p.at("to").get<std::string>(),
                p.at("subject").get<std::string>(),
                text_to_send(claimed->kind, p.at("text").get<std::string>(), link_url),
                {}};
      if (hooks.attachments) mail.attachments = hooks.attachments(organization_id, p);
      mail.reply_to = owner_address(organization_id);
      s_.mail.send(mail);
    } catch (const std::exception&) {
      // Any standard exception above ends here, whether from a missing payload field, the
      // attachments hook or the send itself.
      status = "FAILED";
      outcome = "ERREUR";
      log_line("action " + action_id + ": the mail could not be written");
    }
  }
  s_.store.write([&](Db& db) {
    SQLite::Statement q(db, "UPDATE actions SET status = ?, outcome = ?, done_at = ? WHERE id = ?");
    q.bind(1, status);
    if (outcome) q.bind(2, *outcome);
    else q.bind(2);
    // One instant serves both done_at and the hook's sent_at, so the two records agree.
    const auto done_at = s_.clock.now();
    q.bind(3, to_millis(done_at));
    q.bind(4, action_id);
    q.exec();
    if (status != "DONE" || !hooks.sent) return;
    // The message has left: a failure to record its traces must not leave the action running for ever.
    db.exec("SAVEPOINT sent_hook");
    try {
      hooks.sent(db, organization_id, action_id, claimed->payload, done_at);
      db.exec("RELEASE sent_hook");
    } catch (const std::exception&) {
      // ROLLBACK TO undoes the hook's writes but leaves the savepoint open, hence the RELEASE
      // after it. The DONE update came before the savepoint and is kept.
      db.exec("ROLLBACK TO sent_hook");
      db.exec("RELEASE sent_hook");
      log_line("action " + action_id + ": sent, but its traces were not recorded");
    }
  });
}

// Replaces the whole set, so an empty one lifts every refusal.
void Actions::set_refused_addresses(std::set<std::string> addresses) {
  std::lock_guard lock(refused_mutex_);
  refused_ = std::move(addresses);
}

bool Actions::is_refused(const std::string& address) const {
  std::lock_guard lock(refused_mutex_);
  return refused_.count(address) > 0;
}

// Returns a copy, so the hooks run without hooks_mutex_ held. An unregistered kind gets empty
// functions, which must be tested before they are called.
SendingHooks Actions::sending_hooks(const std::string& kind) const {
  std::lock_guard lock(hooks_mutex_);
  auto it = hooks_.find(kind);
  return it == hooks_.end() ? SendingHooks{} : it->second;
}

// Registering a kind again replaces all its hooks; the two sets are not merged.
void Actions::on_sending(const std::string& kind, SendingHooks hooks) {
  std::lock_guard lock(hooks_mutex_);
  hooks_[kind] = std::move(hooks);
}

// The lock is let go during run_due so that the destructor can set stopping_ while mails are being
// sent. The wait ends early only when stopping.
void Actions::executor_loop() {
  std::unique_lock lock(wake_mutex_);
  while (!stopping_) {
    wake_.wait_for(lock, kExecutorPeriod, [this] { return stopping_; });
    if (stopping_) break;
    lock.unlock();
    try {
      run_due();
    } catch (const std::exception& e) {
      // Logged and dropped, because an exception leaving a thread's function ends the whole
      // program. The next pass tries again.
      log_line(std::string("action executor: ") + e.what());
    }
    lock.lock();
  }
}

}  // namespace pelmar
