/*
 * Carries supplier invoices from the mailbox to an answered state. Files are queued raw, then
 * pulled into received_invoices with their XML and a PDF to show. An answer is first stored as
 * EN_ATTENTE with a due time, and the invoice itself changes only when settle_due finds that time
 * passed and the platform reports ENVOYEE. No timer runs here: list, detail, answer, cancel and
 * unblock each settle what is due before they look at any state, and new methods that depend on
 * the state must do the same.
 */
#include "einvoice/received_invoices.h"

#include <chrono>

#include "common/failure.h"
#include "common/ids.h"
#include "common/json_writer.h"
#include "common/organization_dates.h"
#include "einvoice/cii_reader.h"
#include "einvoice/connection.h"
#include "einvoice/received_copy.h"
#include "files/file_helper.h"
#include "http/body.h"

namespace pelmar {

namespace {
using nlohmann::json;
using namespace std::chrono_literals;

// An answer to a supplier is held this long before it leaves, so that it can be cancelled.
constexpr auto kAnswerDelay = 5s;

// What the owner may answer next, by the invoice's state; a payment also accepts the invoice,
// so it is taken from an invoice still to look at.
bool answer_allowed(const std::string& state, const std::string& kind) {
  // PAYEE and REFUSEE are end states: neither is open nor VALIDEE, so no further answer is allowed
  // from them.
  const bool open = state == "A_REGARDER" || state == "ANCIENNE";
  if (kind == "VALIDEE" || kind == "REFUSEE") return open;
  if (kind == "PAYEE") return open || state == "VALIDEE";
  return false;
}

// Judges by the first bytes only. A PDF must start at byte 0, while XML may follow blanks or a
// UTF-8 byte order mark. Empty or blank input gives "". Whether the XML is a readable invoice is
// found out later, in pull.
std::string file_kind_of(const std::string& bytes) {
  if (bytes.rfind("%PDF-", 0) == 0) return "PDF";
  const auto first = bytes.find_first_not_of(" \t\r\n\xEF\xBB\xBF");
  if (first != std::string::npos && bytes[first] == '<') return "XML";
  return "";
}

// The invoice's state with its latest answer. Both answer fields are set together, or both are
// empty when nothing was ever answered.
struct Stored {
  std::string state;
  std::optional<std::string> answer_id, answer_state;
};

// The latest answer is the one with the highest created_at, and rowid decides between two of the
// same millisecond. The left join keeps an invoice that has no answer. An invoice of another
// organization is reported as not found, exactly like an unknown id.
Stored load_state(Db& db, const std::string& organization_id, const std::string& id) {
  SQLite::Statement q(db,
                      "SELECT r.state, a.id, a.state FROM received_invoices r LEFT JOIN received_answers a ON a.id = "
                      "(SELECT id FROM received_answers WHERE received_id = r.id ORDER BY created_at DESC, rowid DESC "
                      "LIMIT 1) WHERE r.id = ? AND r.organization_id = ?");
  SQLite::bind(q, id, organization_id);
  if (!q.executeStep()) throw not_found();
  Stored s{q.getColumn(0).getString(), std::nullopt, std::nullopt};
  if (!q.getColumn(1).isNull()) {
    s.answer_id = q.getColumn(1).getString();
    s.answer_state = q.getColumn(2).getString();
  }
  return s;
}

// row_json reads these by position, 0 to 12, and detail appends its own from 13 on. Adding or
// moving a column here means renumbering both.
constexpr const char* kRowColumns =
    "r.id, r.seller_name, r.number, r.issue_date, r.due_date, r.total_ttc_cents, r.is_credit_note, "
    "r.amounts_to_check, r.state, r.received_at, a.id, a.kind, a.state";
// Joins one answer at most, so an invoice answered several times still gives a single row. The
// query using it must name the invoice table r.
constexpr const char* kLastAnswerJoin =
    " LEFT JOIN received_answers a ON a.id = (SELECT id FROM received_answers WHERE received_id = r.id "
    "ORDER BY created_at DESC, rowid DESC LIMIT 1)";

// SQL NULL stays JSON null, so an amount that was not read is not shown as 0.
json nullable_text(const SQLite::Column& c) { return c.isNull() ? json(nullptr) : json(c.getString()); }
json nullable_int(const SQLite::Column& c) { return c.isNull() ? json(nullptr) : json(c.getInt64()); }

json row_json(SQLite::Statement& q) {
  json request = nullptr;
  // The request stays null for an invoice without an answer. A cancelled or sent answer is still
  // shown, with its state.
  if (!q.getColumn(10).isNull())
    request = {{"id", q.getColumn(10).getString()},
               {"kind", q.getColumn(11).getString()},
               {"state", q.getColumn(12).getString()}};
  return {{"id", q.getColumn(0).getString()},
          {"sellerName", nullable_text(q.getColumn(1))},
          {"number", nullable_text(q.getColumn(2))},
          {"issueDate", nullable_text(q.getColumn(3))},
          {"dueDate", nullable_text(q.getColumn(4))},
          {"totalTtcCents", nullable_int(q.getColumn(5))},
          {"isCreditNote", q.getColumn(6).getInt() != 0},
          {"amountsToCheck", q.getColumn(7).getInt() != 0},
          {"state", q.getColumn(8).getString()},
          {"receivedAt", format_instant(from_millis(q.getColumn(9).getInt64()))},
          {"request", request}};
}
}  // namespace

// Reads an answer whose allowed fields depend on its kind: a date goes only with PAYEE, a reason
// and a note only with REFUSEE. A field sent with the wrong kind is reported as an issue instead
// of being silently dropped.
ReceivedAnswerInput read_received_answer(const json& body) {
  Fields f(body, {"kind", "paidOn", "reason", "note"});
  ReceivedAnswerInput in;
  // An invalid kind becomes "", which matches neither branch below, so the remaining fields are
  // still checked.
  in.kind = f.choice("kind", {"VALIDEE", "PAYEE", "REFUSEE"}, false).value_or("");
  if (in.kind == "PAYEE") in.paid_on = f.value("paidOn", check_date_2000);
  else if (f.has("paidOn")) f.issue("paidOn", "champ inconnu");
  if (in.kind == "REFUSEE") {
    in.reason = f.choice("reason", {"MONTANT_FAUX", "TVA_FAUSSE", "DEJA_RECUE", "PAS_COMMANDE"}, false);
    in.note = f.optional_text("note", {TextVariant::PlainLine, 1, 200, false});
  } else {
    if (f.has("reason")) f.issue("reason", "champ inconnu");
    if (f.has("note")) f.issue("note", "champ inconnu");
  }
  f.done();
  return in;
}

// Only stores the raw bytes; nothing is parsed until pull. The size is tested before the type, so
// an oversized file of an unknown type is answered as too large.
void ReceivedInvoices::queue(const std::string& organization_id, const std::string& bytes) {
  if (bytes.size() > kCiiMaxBytes * 4) throw Failure(FailureKind::TooLarge, "TROP_GRAND");
  const auto kind = file_kind_of(bytes);
  if (kind.empty()) throw Failure(FailureKind::UnsupportedType, "TYPE_REFUSE");
  const auto now = s_.clock.now();
  s_.store.write([&](Db& db) {
    SQLite::Statement q(db,
                        "INSERT INTO einvoice_mailbox (id, organization_id, file_kind, bytes, queued_at) "
                        "VALUES (?, ?, ?, ?, ?)");
    q.bind(1, new_id());
    q.bind(2, organization_id);
    q.bind(3, kind);
    // Bound as a blob with its length, because a PDF can contain zero bytes.
    q.bind(4, bytes.data(), int(bytes.size()));
    q.bind(5, to_millis(now));
    q.exec();
  });
}

// Works on the caller's Db, so removing the mail and inserting the invoice share whatever
// transaction the caller opened. While the connection is not ACTIF the mailbox is left untouched
// and its files wait.
void ReceivedInvoices::pull(Db& db, const std::string& organization_id) {
  if (connection_state(db, organization_id) != "ACTIF") return;
  const auto now = s_.clock.now();
  SQLite::Statement q(db,
                      "SELECT id, file_kind, bytes FROM einvoice_mailbox WHERE organization_id = ? "
                      "ORDER BY queued_at, rowid");
  q.bind(1, organization_id);
  // The whole queue is copied out before the loop, since the loop deletes from the table being
  // read and SQLite's blob pointer does not outlive the next step.
  std::vector<std::tuple<std::string, std::string, std::string>> queued;
  while (q.executeStep()) {
    const auto& blob = q.getColumn(2);
    queued.emplace_back(q.getColumn(0).getString(), q.getColumn(1).getString(),
                        std::string(static_cast<const char*>(blob.getBlob()), size_t(blob.getBytes())));
  }
  // Gives each invoice of one pull its own received_at, because list sorts on it: three files
  // taken at 1000 get 1000, 1001 and 1002 and keep their mailbox order.
  std::int64_t order = to_millis(now);
  for (const auto& [mail_id, kind, bytes] : queued) {
    // Removed before the content is read, so a file that turns out unreadable leaves the mailbox
    // too and is not tried again at every pull.
    SQLite::Statement drop(db, "DELETE FROM einvoice_mailbox WHERE id = ?");
    drop.bind(1, mail_id);
    drop.exec();
    // A Factur-X carries its XML; a bare XML gets a readable copy of its own.
    std::optional<std::string> xml = kind == "XML" ? std::optional(bytes) : std::nullopt;
    // When no XML text comes out of the PDF, xml stays empty and the file is skipped below.
    if (kind == "PDF") {
      const auto taken = facturx_xml_apart(bytes);
      if (const auto* text = std::get_if<std::string>(&taken)) xml = *text;
    }
    const auto read = xml ? read_cii(*xml) : std::nullopt;
    // What cannot be read stays out: the platform only hands over structured invoices.
    if (!read) continue;
    // A received PDF is kept byte for byte. For bare XML the rendered copy takes its place, and
    // the original text goes to the xml column.
    const std::string file = kind == "PDF" ? bytes : received_copy_pdf(*read);
    // Stored as JSON text, which detail parses back. Without any VAT line this is "[]", still
    // valid JSON.
    json vat = json::array();
    for (const auto& v : read->vat)
      vat.push_back({{"rateBp", v.rate_bp}, {"baseCents", v.base_cents}, {"vatCents", v.vat_cents}});
    const auto id = new_id();
    SQLite::Statement in(db,
                         "INSERT INTO received_invoices (id, organization_id, seller_name, seller_siren, number, "
                         "issue_date, due_date, currency, total_ht_cents, total_vat_cents, total_ttc_cents, vat, "
                         "is_credit_note, amounts_to_check, state, file_kind, file, xml, received_at) "
                         "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 'A_REGARDER', ?, ?, ?, ?)");
    in.bind(1, id);
    in.bind(2, organization_id);
    bind_optional(in, 3, read->seller_name);
    bind_optional(in, 4, read->seller_siren);
    bind_optional(in, 5, read->number);
    bind_optional(in, 6, read->issue_date);
    bind_optional(in, 7, read->due_date);
    bind_optional(in, 8, read->currency);
    bind_optional(in, 9, read->total_ht_cents);
    bind_optional(in, 10, read->total_vat_cents);
    bind_optional(in, 11, read->total_ttc_cents);
    in.bind(12, vat.dump());
    in.bind(13, read->is_credit_note ? 1 : 0);
    in.bind(14, read->amounts_to_check ? 1 : 0);
    // The kind of the file as it arrived: a row marked XML still has a rendered PDF in its file
    // column.
    in.bind(15, kind);
    in.bind(16, file.data(), int(file.size()));
    in.bind(17, *xml);
    in.bind(18, order++);
    in.exec();
    // Runs after the insert, so the callback can find the invoice by its id on the same Db.
    if (intake_) intake_(db, organization_id, id);
  }
}

// Sends the answers whose time has come, earliest due first. With an answer given at 10000 ms and
// due at 15000, a call at 14999 leaves it waiting and a call at 15000 settles it.
void ReceivedInvoices::settle_due(Db& db, const std::string& organization_id) {
  const auto now = to_millis(s_.clock.now());
  SQLite::Statement q(db,
                      "SELECT a.id, a.received_id, a.kind, a.paid_on FROM received_answers a JOIN received_invoices r "
                      "ON r.id = a.received_id WHERE r.organization_id = ? AND a.state = 'EN_ATTENTE' "
                      "AND a.execute_at <= ? ORDER BY a.execute_at");
  SQLite::bind(q, organization_id, now);
  std::vector<std::tuple<std::string, std::string, std::string, std::optional<std::string>>> due;
  while (q.executeStep())
    due.emplace_back(q.getColumn(0).getString(), q.getColumn(1).getString(), q.getColumn(2).getString(),
                     q.getColumn(3).isNull() ? std::nullopt : std::optional(q.getColumn(3).getString()));
  for (const auto& [answer_id, received_id, kind, paid_on] : due) {
    // One outcome is taken per due answer and written as that answer's state. Only ENVOYEE goes on
    // to change the invoice; after any other outcome it keeps its state.
    const auto outcome = platform_->take_answer_outcome();
    SQLite::Statement mark(db, "UPDATE received_answers SET state = ? WHERE id = ?");
    SQLite::bind(mark, outcome, answer_id);
    mark.exec();
    if (outcome != "ENVOYEE") continue;
    // The answer's kind becomes the invoice's state, so both use the same words. COALESCE keeps a
    // stored payment date when the answer carries none.
    SQLite::Statement apply(db, "UPDATE received_invoices SET state = ?, paid_on = COALESCE(?, paid_on) WHERE id = ?");
    apply.bind(1, kind);
    bind_optional(apply, 2, paid_on);
    apply.bind(3, received_id);
    apply.exec();
  }
}

// A write although it only lists, because settling may update answers and invoices first.
std::string ReceivedInvoices::list(const std::string& organization_id) {
  return s_.store.write([&](Db& db) {
    settle_due(db, organization_id);
    SQLite::Statement q(db, std::string("SELECT ") + kRowColumns + " FROM received_invoices r" + kLastAnswerJoin +
                                " WHERE r.organization_id = ? ORDER BY r.received_at, r.id");
    q.bind(1, organization_id);
    json rows = json::array();
    while (q.executeStep()) rows.push_back(row_json(q));
    return json{{"invoices", rows}}.dump();
  });
}

// Also a write, for the same settling. An invoice of another organization is not found.
json ReceivedInvoices::detail(const std::string& organization_id, const std::string& id) {
  return s_.store.write([&](Db& db) {
    settle_due(db, organization_id);
    SQLite::Statement q(db, std::string("SELECT ") + kRowColumns +
                                ", r.seller_siren, r.currency, r.total_ht_cents, r.total_vat_cents, r.vat "
                                "FROM received_invoices r" +
                                kLastAnswerJoin + " WHERE r.id = ? AND r.organization_id = ?");
    SQLite::bind(q, id, organization_id);
    if (!q.executeStep()) throw not_found();
    auto out = row_json(q);
    out["sellerSiren"] = nullable_text(q.getColumn(13));
    out["currency"] = nullable_text(q.getColumn(14));
    out["totalHtCents"] = nullable_int(q.getColumn(15));
    out["totalVatCents"] = nullable_int(q.getColumn(16));
    out["vat"] = json::parse(q.getColumn(17).getString());
    // The same state test that unblock makes, so the flag and the action must change together.
    out["canUnblock"] = out["request"].is_object() && out["request"]["state"] == "INCERTAINE";
    return out;
  });
}

// A plain read: an answer does not alter the file, so nothing needs settling here.
ReceivedFile ReceivedInvoices::file(const std::string& organization_id, const std::string& id) {
  return s_.store.read([&](Db& db) {
    SQLite::Statement q(db, "SELECT file FROM received_invoices WHERE id = ? AND organization_id = ?");
    SQLite::bind(q, id, organization_id);
    if (!q.executeStep()) throw not_found();
    const auto& blob = q.getColumn(0);
    ReceivedFile f{std::string(static_cast<const char*>(blob.getBlob()), size_t(blob.getBytes()))};
    // Only a PDF is ever served as the invoice's file.
    if (f.bytes.rfind("%PDF-", 0) != 0) throw conflict("FICHIER_ILLISIBLE");
    return f;
  });
}

// Records an answer without applying it. The order of checks decides which error is seen: unknown
// invoice, answer still open, state, connection, then platform outage.
json ReceivedInvoices::answer(const std::string& organization_id, const std::string& id,
                              const ReceivedAnswerInput& input) {
  const auto now = s_.clock.now();
  return s_.store.write([&](Db& db) {
    settle_due(db, organization_id);
    const auto stored = load_state(db, organization_id, id);
    // Keeps one open answer per invoice at most. A cancelled one does not block, so the owner can
    // answer again.
    if (stored.answer_state && (*stored.answer_state == "EN_ATTENTE" || *stored.answer_state == "INCERTAINE"))
      throw conflict("EN_COURS");
    if (!answer_allowed(stored.state, input.kind)) throw conflict("NON_PERMIS");
    if (connection_state(db, organization_id) != "ACTIF") throw conflict("AUCUN_BRANCHEMENT");
    if (platform_->down()) throw Failure(FailureKind::Unavailable, "FILE_INDISPONIBLE");
    const auto request_id = new_id();
    // Counted from the time read before the write began, and returned to the caller as the end of
    // the cancelling period.
    const auto execute_at = now + std::chrono::duration_cast<std::chrono::milliseconds>(kAnswerDelay);
    SQLite::Statement q(db,
                        "INSERT INTO received_answers (id, received_id, kind, paid_on, reason, note, state, "
                        "execute_at, created_at) VALUES (?, ?, ?, ?, ?, ?, 'EN_ATTENTE', ?, ?)");
    q.bind(1, request_id);
    q.bind(2, id);
    q.bind(3, input.kind);
    bind_optional(q, 4, input.paid_on);
    bind_optional(q, 5, input.reason);
    bind_optional(q, 6, input.note);
    q.bind(7, to_millis(execute_at));
    q.bind(8, to_millis(now));
    q.exec();
    return json{{"requestId", request_id}, {"executeAt", format_instant(execute_at)}};
  });
}

void ReceivedInvoices::cancel(const std::string& organization_id, const std::string& id) {
  s_.store.write([&](Db& db) {
    // What is due leaves first: a cancellation after the delay comes too late.
    settle_due(db, organization_id);
    const auto stored = load_state(db, organization_id, id);
    // Without any answer there is nothing to cancel. An answer in any state but EN_ATTENTE, even
    // one already cancelled, gives TROP_TARD.
    if (!stored.answer_state) throw conflict("NON_PERMIS");
    if (*stored.answer_state != "EN_ATTENTE") throw conflict("TROP_TARD");
    // The invoice needs no undoing, since a waiting answer has not touched it yet.
    SQLite::Statement q(db, "UPDATE received_answers SET state = 'ANNULEE' WHERE id = ?");
    q.bind(1, *stored.answer_id);
    q.exec();
  });
}

// Retries an answer left INCERTAINE. It reuses the same row instead of adding one, so kind, date,
// reason and note are sent as first given.
void ReceivedInvoices::unblock(const std::string& organization_id, const std::string& id) {
  const auto now = s_.clock.now();
  s_.store.write([&](Db& db) {
    settle_due(db, organization_id);
    const auto stored = load_state(db, organization_id, id);
    if (!stored.answer_state || *stored.answer_state != "INCERTAINE") throw conflict("NON_PERMIS");
    if (platform_->down()) throw Failure(FailureKind::Unavailable, "FILE_INDISPONIBLE");
    // Sent again at once: the owner already waited for it once.
    SQLite::Statement q(db, "UPDATE received_answers SET state = 'EN_ATTENTE', execute_at = ? WHERE id = ?");
    // Due now, so the settle_due call below picks it up in the same write. The new outcome may be
    // INCERTAINE again, and the owner can then retry.
    SQLite::bind(q, to_millis(now), *stored.answer_id);
    q.exec();
    settle_due(db, organization_id);
  });
}

}  // namespace pelmar
