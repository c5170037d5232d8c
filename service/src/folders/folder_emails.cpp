// The deposit link and the e-mails that carry it: the owner's first sending (LIEN) and the
// reminders the service prepares 7 and 14 days later while pieces still wait (RELANCE). Each is a
// DEPOT_EMAIL action; its link's address is read from the live link when it is shown, approved
// and sent, so that a link cut or run out in between never leaves.
#include <algorithm>
#include <chrono>

#include "actions/action_payload.h"
#include "actions/actions.h"
#include "clients/client_record.h"
#include "common/failure.h"
#include "common/json_text.h"
#include "common/utf.h"
#include "company/company_records.h"
#include "folders/folder_limits.h"
#include "folders/folder_links.h"
#include "folders/folder_rows.h"
#include "folders/folders.h"

namespace pelmar {

namespace {
using nlohmann::json;
using namespace folder_limits;

// A longer name is left out of the e-mail's recipient rather than cut.
constexpr std::size_t kMaxToName = 100;

// Counts UTF-16 units rather than bytes: "é" counts 1 although it takes 2 bytes, and an emoji
// outside the basic plane counts 2. Text that is not valid UTF-8 falls back to its byte count.
size_t length_of(const std::string& text) {
  auto points = decode_utf8(text);
  return points ? utf16_length(*points) : text.size();
}

// What the client is asked for: live pieces waiting for a deposit.
std::vector<const FolderPieceRow*> pieces_asked(const FolderRow& f) {
  // The pointers lead into the folder's own pieces and hold only while that folder lives
  // unchanged.
  std::vector<const FolderPieceRow*> out;
  for (const auto& p : f.pieces)
    if (p.status == "A_DEPOSER" || p.status == "A_REFAIRE") out.push_back(&p);
  return out;
}

// The company name and SIRET the deposit page shows; without them no link is given.
std::string company_name(Db& db, const std::string& organization_id) {
  const json identity = company_identity(db, organization_id);
  if (text_of(identity, "legalName").empty() || text_of(identity, "siret").empty())
    throw conflict("IDENTITE_MANQUANTE");
  return text_of(identity, "legalName");
}

// A client that is not an object, or whose anonymizedAt is absent or null, counts as not
// anonymised.
bool anonymized(const json& client) { return client.is_object() && !client.value("anonymizedAt", json()).is_null(); }

// `statuses` goes into the SQL as it stands, so it must be a literal from this code, with its
// quotes and commas, like "'APPROVED','EXECUTING'". The folder's id is bound.
bool sending_under_way(Db& db, const std::string& folder_id, const char* statuses) {
  SQLite::Statement q(db, std::string("SELECT 1 FROM folder_emails e JOIN actions a ON a.id = e.action_id "
                                      "WHERE e.folder_id = ? AND a.status IN (") +
                              statuses + ") LIMIT 1");
  q.bind(1, folder_id);
  return q.executeStep();
}

// Reminders are recorded in the same table, so one still waiting for approval is listed here too.
std::vector<std::string> pending_emails(Db& db, const std::string& folder_id) {
  SQLite::Statement q(db,
                      "SELECT a.id FROM folder_emails e JOIN actions a ON a.id = e.action_id "
                      "WHERE e.folder_id = ? AND a.status = 'PENDING_APPROVAL'");
  q.bind(1, folder_id);
  std::vector<std::string> ids;
  while (q.executeStep()) ids.push_back(q.getColumn(0).getString());
  return ids;
}

json piece_ids(const std::vector<const FolderPieceRow*>& pieces) {
  json ids = json::array();
  for (const auto* p : pieces) ids.push_back(p->id);
  return ids;
}

// Without a name this gives "Bonjour," with no stray space.
std::string greeting(const std::string& name) {
  return "Bonjour" + (name.empty() ? std::string() : " " + name) + ",\n\n";
}

// A piece to redo carries its reason on the same line, in brackets; any other status gives the
// label alone.
std::string piece_lines(const std::vector<const FolderPieceRow*>& pieces) {
  std::string out;
  for (const auto* p : pieces) {
    out += "- " + p->label;
    if (p->status == "A_REFAIRE" && p->redo_reason) out += " (à refaire : " + *p->redo_reason + ")";
    out += "\n";
  }
  return out;
}

// Ties an action to its folder. sending_under_way and pending_emails find e-mails only through
// this row, and the sent hook reads save_email_on_client from it.
void record_email(Db& db, const std::string& action_id, const FolderRow& f, bool save_email, TimePoint now) {
  SQLite::Statement q(db,
                      "INSERT INTO folder_emails (action_id, folder_id, organization_id, save_email_on_client, "
                      "created_at) VALUES (?, ?, ?, ?, ?)");
  SQLite::bind(q, action_id, f.id, f.organization_id, save_email ? 1 : 0, to_millis(now));
  q.exec();
}
}  // namespace

void Folders::new_link(const std::string& organization_id, const std::string& folder_id) {
  const auto now = s_.clock.now();
  s_.store.write([&](Db& db) {
    const auto f = load_folder(db, organization_id, folder_id);
    if (f.archived()) throw conflict("DOSSIER_RANGE");
    // Called for its refusal alone; the name it returns is not needed here.
    company_name(db, organization_id);
    // The qualifier is needed: inside the class, the plain name would find this method instead of
    // the free function.
    pelmar::new_link(db, tokens_, organization_id, f.id, now);
  });
}

void Folders::cut_link(const std::string& organization_id, const std::string& folder_id) {
  const auto now = s_.clock.now();
  // Archived folders are not refused here, unlike in new_link. load_folder ties the folder to its
  // organisation before its id is used.
  s_.store.write([&](Db& db) { cut_links(db, load_folder(db, organization_id, folder_id).id, now); });
}

json Folders::link(const std::string& organization_id, const std::string& folder_id) {
  const auto now = s_.clock.now();
  return s_.store.read([&](Db& db) {
    const auto f = load_folder(db, organization_id, folder_id);
    if (f.archived()) throw conflict("DOSSIER_RANGE");
    const auto current = current_link(db, f.id);
    // A cut link is told apart before the live test, which would otherwise report it as expired.
    // Only a live link gets as far as having its address rebuilt, and LIEN_A_REFAIRE says that
    // this gave nothing.
    if (!current || current->revoked_at) throw conflict("PAS_DE_LIEN");
    if (!current->live(now)) throw conflict("LIEN_EXPIRE");
    const auto url = link_url(tokens_, s_.public_address, *current);
    if (!url) throw conflict("LIEN_A_REFAIRE");
    return json{{"url", *url}, {"expiresAt", format_instant(current->expires_at)}};
  });
}

// Only reads: no link is created and no action prepared. The text holds kFolderLinkMarker where
// the address will go, so a draft can be shown for a folder that has no link yet.
json Folders::email_draft(const std::string& organization_id, const std::string& folder_id) {
  return s_.store.read([&](Db& db) {
    const auto f = load_folder(db, organization_id, folder_id);
    if (f.archived()) throw conflict("DOSSIER_RANGE");
    const auto company = company_name(db, organization_id);
    const auto asked = pieces_asked(f);
    if (asked.empty()) throw conflict("RIEN_A_DEMANDER");
    const json client = find_client(db, organization_id, f.client_id);
    const std::string name = anonymized(client) ? "" : text_of(client, "name");
    std::string text = greeting(name) + "Pour « " + f.title + " », pouvez-vous déposer ces pièces :\n" +
                       piece_lines(asked) +
                       "\nDéposez-les ici, depuis votre téléphone ou votre ordinateur : " + kFolderLinkMarker +
                       "\n\nBien cordialement,\n" + company;
    json pieces = json::array();
    for (const auto* p : asked) pieces.push_back({{"id", p->id}, {"label", p->label}});
    return json{{"to", anonymized(client) ? "" : text_of(client, "email")},
                {"toName", name.empty() || length_of(name) > kMaxToName ? json(nullptr) : json(name)},
                {"subject", "Pièces à déposer — " + company},
                {"text", text},
                {"pieces", pieces}};
  });
}

// Works in three steps, since the action is created between two transactions: the first checks the
// folder and settles the link, then the action is created, and the second records it and lists the
// older ones to reject.
json Folders::prepare_email(const std::string& organization_id, const std::string& folder_id,
                            const DepotEmailBody& body) {
  // The marker must appear exactly once: with none the client would get no link, and with two the
  // place of the address would not be unique.
  if (count_occurrences(body.text, kFolderLinkMarker) != 1) throw conflict("LIEN_MANQUANT");
  const auto now = s_.clock.now();
  struct Prepared {
    FolderRow folder;
    std::string link_id, client_name;
    json pieces;
  };
  auto prepared = s_.store.write([&](Db& db) {
    auto f = load_folder(db, organization_id, folder_id);
    if (f.archived()) throw conflict("DOSSIER_RANGE");
    company_name(db, organization_id);
    const json client = find_client(db, organization_id, f.client_id);
    if (anonymized(client)) throw conflict("CLIENT_ANONYMISE");
    const auto asked = pieces_asked(f);
    if (asked.empty()) throw conflict("RIEN_A_DEMANDER");
    // An e-mail still awaiting approval does not block this one, as it is rejected below; one
    // already approved or leaving does.
    if (sending_under_way(db, f.id, "'APPROVED','EXECUTING'")) throw conflict("ENVOI_EN_COURS");
    std::string link_id;
    // A folder that never had a link gets its first one here, and a live link is used again. An
    // expired or cut link is not renewed silently: the owner has to ask for a new one first.
    switch (link_state(db, f.id, now)) {
      case LinkState::None: link_id = pelmar::new_link(db, tokens_, organization_id, f.id, now).id; break;
      case LinkState::Live: link_id = current_link(db, f.id)->id; break;
      case LinkState::Expired: throw conflict("LIEN_EXPIRE");
      case LinkState::Cut: throw conflict("LIEN_A_REFAIRE");
    }
    // Taken before the folder is moved into the result, since the pointers in `asked` lead into
    // it.
    const auto ids = piece_ids(asked);
    return Prepared{std::move(f), link_id, text_of(client, "name"), ids};
  });

  json payload = {{"to", body.to},
                  {"subject", body.subject},
                  {"text", body.text},
                  {"folderId", folder_id},
                  {"linkId", prepared.link_id},
                  {"variant", "LIEN"},
                  {"pieceIds", prepared.pieces}};
  if (!prepared.client_name.empty() && length_of(prepared.client_name) <= kMaxToName)
    payload["toName"] = prepared.client_name;
  NewAction action;
  action.kind = "DEPOT_EMAIL";
  action.payload = payload;
  const auto action_id = actions_->create(organization_id, action);
  const auto superseded = s_.store.write([&](Db& db) {
    record_email(db, action_id, prepared.folder, body.save_email_on_client, now);
    auto older = pending_emails(db, prepared.folder.id);
    // The row just recorded can match the query as well; without this line the new action would be
    // rejected along with the old ones.
    older.erase(std::remove(older.begin(), older.end(), action_id), older.end());
    return older;
  });
  // An earlier preparation never approved is replaced by this one: only the newest can leave.
  for (const auto& id : superseded) {
    // A Failure on one old action is passed over, so the others are still rejected and the caller
    // still gets the new one.
    try {
      actions_->reject(organization_id, id);
    } catch (const Failure&) {
    }
  }
  // The digest is read back from the stored action rather than computed from the local payload.
  return {{"actionId", action_id}, {"payloadSha256", actions_->get(organization_id, action_id)["payloadSha256"]}};
}

// Gives the actions the two things they need from folders: the link's address when an e-mail is
// shown or sent, and what to record once it has left. The link_url hook captures `this`, so these
// folders must outlive its use.
void Folders::register_email_hooks() {
  SendingHooks hooks;
  hooks.link_url = [this](Db& db, const std::string& organization_id,
                          const json& payload) -> std::optional<std::string> {
    const auto link = link_by_id(db, payload.value("linkId", std::string()));
    // The link's id comes from a payload, so its organisation is compared before any address is
    // given. A link that is no longer live also gives no address.
    if (!link || link->organization_id != organization_id) return std::nullopt;
    return live_link_url(db, tokens_, s_.public_address, link->id, s_.clock.now());
  };
  hooks.sent = [](Db& db, const std::string& organization_id, const std::string& action_id, const json& payload,
                  TimePoint sent_at) {
    const auto folder_id = payload.at("folderId").get<std::string>();
    const bool first_sending = payload.value("variant", std::string()) == "LIEN";
    // The first sharing date is set once and then kept. The last sending date moves only for LIEN,
    // because reminders are counted from it: if a reminder sent on day 7 moved it, the second
    // would come due on day 21 instead of day 14.
    SQLite::Statement q(db,
                        "UPDATE folders SET first_link_shared_at = coalesce(first_link_shared_at, ?), "
                        "last_link_sent_at = CASE WHEN ? THEN ? ELSE last_link_sent_at END "
                        "WHERE id = ? AND organization_id = ?");
    SQLite::bind(q, to_millis(sent_at), first_sending ? 1 : 0, to_millis(sent_at), folder_id, organization_id);
    q.exec();
    SQLite::Statement asked(db, "SELECT save_email_on_client FROM folder_emails WHERE action_id = ?");
    asked.bind(1, action_id);
    // Stops unless the owner asked to keep the address. Reminders are recorded without that wish,
    // so they do not change the client's record.
    if (!asked.executeStep() || asked.getColumn(0).getInt() == 0) return;
    // An anonymised client keeps no address.
    SQLite::Statement save(db,
                           "UPDATE clients SET email = ? WHERE organization_id = ? AND anonymized_at IS NULL AND id = "
                           "(SELECT client_id FROM folders WHERE id = ? AND organization_id = ?)");
    SQLite::bind(save, payload.at("to").get<std::string>(), organization_id, folder_id, organization_id);
    save.exec();
  };
  actions_->on_sending("DEPOT_EMAIL", std::move(hooks));
}

// Lists the steps due in one read, then handles each in its own transactions. A step is marked as
// taken before its conditions are checked, so one that finds nothing to ask for is not tried again
// for the same sending.
void Folders::prepare_due_reminders() {
  const auto now = s_.clock.now();
  // sent_from is the folder's last_link_sent_at and is part of the reminder's key, so a new LIEN
  // sending starts both steps afresh.
  struct Due {
    std::string organization_id, folder_id;
    std::int64_t sent_from;
    int step;
  };
  const auto due = s_.store.read([&](Db& db) {
    std::vector<Due> out;
    SQLite::Statement q(db,
                        "SELECT organization_id, id, last_link_sent_at FROM folders "
                        "WHERE archived_at IS NULL AND last_link_sent_at IS NOT NULL AND last_link_sent_at > ?");
    // Past the last step, nothing more is due for a sending.
    q.bind(1, to_millis(now - std::chrono::days(kReminderDays[1] + 1)));
    while (q.executeStep()) {
      const auto sent_from = q.getColumn(2).getInt64();
      // The later step is tried first and at most one is taken. With steps at 7 and 14 days, a
      // first run on day 14 prepares step 2 and does not go back for step 1.
      for (int step = 2; step >= 1; --step) {
        if (to_millis(now) < sent_from + std::chrono::milliseconds(std::chrono::days(kReminderDays[step - 1])).count())
          continue;
        SQLite::Statement seen(db, "SELECT 1 FROM folder_reminders WHERE folder_id = ? AND sent_from = ? AND step = ?");
        SQLite::bind(seen, q.getColumn(1).getString(), sent_from, step);
        if (!seen.executeStep())
          out.push_back({q.getColumn(0).getString(), q.getColumn(1).getString(), sent_from, step});
        // Leaves the loop even when this step was already taken; otherwise a finished step 2 would
        // let a missed step 1 through after it.
        break;
      }
    }
    return out;
  });
  for (const auto& d : due) {
    // Prepared only while pieces wait, the link is live and no other sending of the link waits.
    auto ready = s_.store.write([&](Db& db) -> std::optional<json> {
      SQLite::Statement mark(db,
                             "INSERT OR IGNORE INTO folder_reminders (folder_id, sent_from, step) VALUES (?, ?, ?)");
      SQLite::bind(mark, d.folder_id, d.sent_from, d.step);
      // No row inserted means that the step was taken since the list was read. Later refusals
      // return instead of throwing, so the mark is committed with them.
      if (mark.exec() == 0) return std::nullopt;
      const auto f = load_folder(db, d.organization_id, d.folder_id);
      const auto asked = pieces_asked(f);
      const auto link = current_link(db, f.id);
      // Stricter than prepare_email: an e-mail still awaiting approval also holds the reminder
      // back, so a reminder does not compete with one the owner has yet to decide on.
      if (asked.empty() || !link || !link->live(now) ||
          sending_under_way(db, f.id, "'PENDING_APPROVAL','APPROVED','EXECUTING'"))
        return std::nullopt;
      const json client = find_client(db, d.organization_id, f.client_id);
      if (anonymized(client)) return std::nullopt;
      // The address the last link e-mail went to.
      SQLite::Statement last(db,
                             "SELECT a.payload FROM folder_emails e JOIN actions a ON a.id = e.action_id "
                             "WHERE e.folder_id = ? AND a.status = 'DONE' ORDER BY a.created_at DESC LIMIT 1");
      last.bind(1, f.id);
      // Without an e-mail that has actually left there is no address to write to, so nothing is
      // prepared.
      if (!last.executeStep()) return std::nullopt;
      const auto sent = json::parse(last.getColumn(0).getString());
      std::string company;
      // company_name refuses by throwing. Caught here, a missing name or SIRET skips this folder
      // alone, keeps its mark and lets the loop go on.
      try {
        company = company_name(db, d.organization_id);
      } catch (const Failure&) {
        return std::nullopt;
      }
      const std::string name = text_of(client, "name");
      // The address comes from the e-mail last sent, which may differ from the one in the client's
      // record; toName is carried over from it in the same way.
      json payload = {{"to", sent.at("to")},
                      {"subject", "Rappel : pièces à déposer — " + company},
                      {"text", greeting(name) + "Il nous manque encore ces pièces pour « " + f.title + " » :\n" +
                                   piece_lines(asked) + "\nDéposez-les ici : " + kFolderLinkMarker +
                                   "\n\nBien cordialement,\n" + company},
                      {"folderId", f.id},
                      {"linkId", link->id},
                      {"variant", "RELANCE"},
                      {"step", d.step},
                      {"pieceIds", piece_ids(asked)}};
      if (sent.contains("toName")) payload["toName"] = sent["toName"];
      return payload;
    });
    if (!ready) continue;
    NewAction action;
    action.kind = "DEPOT_EMAIL";
    action.payload = *ready;
    try {
      const auto action_id = actions_->create(d.organization_id, action);
      s_.store.write([&](Db& db) {
        const auto f = load_folder(db, d.organization_id, d.folder_id);
        // Passing false keeps the sent hook from writing this address to the client when the
        // reminder leaves.
        record_email(db, action_id, f, false, now);
        // Completes the mark made earlier with the action it led to. A mark whose action_id stays
        // unset is a step for which no e-mail was prepared.
        SQLite::Statement q(
            db, "UPDATE folder_reminders SET action_id = ? WHERE folder_id = ? AND sent_from = ? AND step = ?");
        SQLite::bind(q, action_id, d.folder_id, d.sent_from, d.step);
        q.exec();
      });
    } catch (const Failure&) {
      // A text that no longer meets the contract (a label too long for the whole) is not prepared.
    }
  }
}

}  // namespace pelmar
