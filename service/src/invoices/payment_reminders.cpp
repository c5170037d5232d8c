#include "invoices/payment_reminders.h"

#include <stdexcept>

#include "actions/actions.h"
#include "common/failure.h"
#include "common/json_text.h"
#include "common/log.h"
#include "common/organization_dates.h"
#include "common/utf.h"
#include "company/company_records.h"
#include "invoices/invoice_pdf_store.h"
#include "invoices/invoice_print.h"
#include "pdf/french_format.h"

namespace pelmar {

namespace {
using nlohmann::json;

constexpr size_t kMaxToName = 100;
constexpr size_t kMissingEmailItems = 100;

std::string status_of(bool discarded, const std::string& action_status, const std::optional<std::string>& outcome) {
  if (discarded) return "ECARTEE";
  if (action_status == "DONE") return "ENVOYEE";
  if (action_status == "REJECTED") return "IGNOREE";
  if (action_status == "FAILED") return outcome == "INCERTAIN" ? "NON_CONFIRMEE" : "PAS_PARTIE";
  return "A_VALIDER";
}

// What a reminder asks, from where the invoice stands now; none when nothing should be asked.
struct Asked {
  std::int64_t balance_cents = 0;
  std::string due_on;
};
std::optional<Asked> still_asked(Db& db, const std::string& organization_id, const std::string& invoice_id,
                                 const std::string& today) {
  SQLite::Statement q(db,
                      "SELECT i.kind, i.status, i.total_ttc_cents, i.due_on, i.cancelled_by, "
                      "EXISTS (SELECT 1 FROM invoice_reminder_stops s WHERE s.invoice_id = i.id), "
                      "coalesce((SELECT sum(c.total_ttc_cents) FROM invoices c WHERE c.credited_invoice_id = i.id), 0), "
                      "coalesce((SELECT sum(p.amount_cents) FROM invoice_payments p WHERE p.invoice_id = i.id "
                      "AND p.cancelled_at IS NULL), 0) FROM invoices i WHERE i.id = ? AND i.organization_id = ?");
  q.bind(1, invoice_id);
  q.bind(2, organization_id);
  if (!q.executeStep() || q.getColumn(5).getInt() != 0) return std::nullopt;
  InvoiceRecord figures;
  figures.kind = q.getColumn(0).getString();
  figures.status = q.getColumn(1).getString();
  figures.totals.total_ttc_cents = q.getColumn(2).isNull() ? 0 : q.getColumn(2).getInt64();
  if (!q.getColumn(3).isNull()) figures.due_on = q.getColumn(3).getString();
  if (!q.getColumn(4).isNull()) figures.cancelled_by = q.getColumn(4).getString();
  figures.credited_ttc_cents = q.getColumn(6).getInt64();
  figures.paid_cents = q.getColumn(7).getInt64();
  const auto standing = standing_of(figures, today);
  if (standing.state != "EN_RETARD") return std::nullopt;
  return Asked{standing.balance_cents, *figures.due_on};
}

// A reminder waiting for approval, or approved and not yet gone.
struct Waiting {
  std::string action_id, invoice_id;
  json payload;
};
std::vector<Waiting> waiting_reminders(Db& db, const std::string& organization_id,
                                       const std::optional<std::string>& invoice_id) {
  SQLite::Statement q(db, std::string("SELECT r.action_id, r.invoice_id, a.payload FROM invoice_reminders r JOIN actions "
                                      "a ON a.id = r.action_id WHERE r.organization_id = ? AND r.discarded = 0 AND "
                                      "a.status IN ('PENDING_APPROVAL', 'APPROVED')") +
                              (invoice_id ? " AND r.invoice_id = ?" : ""));
  q.bind(1, organization_id);
  if (invoice_id) q.bind(2, *invoice_id);
  std::vector<Waiting> out;
  while (q.executeStep())
    out.push_back({q.getColumn(0).getString(), q.getColumn(1).getString(), json::parse(q.getColumn(2).getString())});
  return out;
}

bool stale(Db& db, const std::string& organization_id, const Waiting& w, const std::string& today) {
  const auto asked = still_asked(db, organization_id, w.invoice_id, today);
  return !asked || asked->balance_cents != w.payload.value("balanceCents", std::int64_t(-1));
}

std::string ordinal(int step) { return step == 1 ? "Rappel" : step == 2 ? "Deuxième rappel" : "Dernier rappel"; }

json reminder_payload(const DueReminder& due, const std::string& company, const std::string& pdf_sha256) {
  const std::string name = due.client_name.value_or("");
  const std::string opening =
      due.step == 1 ? "Sauf erreur de notre part, la facture " + due.number + " arrivée à échéance le " +
                          format_date(due.due_on) + " n'est pas encore réglée."
      : due.step == 2 ? "Malgré notre premier rappel, la facture " + due.number + " arrivée à échéance le " +
                            format_date(due.due_on) + " reste impayée."
                      : "Malgré nos rappels, la facture " + due.number + " arrivée à échéance le " +
                            format_date(due.due_on) + " reste impayée. Merci de la régler sans attendre.";
  std::string text = "Bonjour" + (name.empty() ? std::string() : " " + name) + ",\n\n" + opening +
                     " Il reste " + format_euros(due.balance_cents) + " à payer.\n\n" +
                     "Vous la trouverez ci-jointe. Si votre paiement est déjà parti, merci de ne pas tenir compte "
                     "de ce message.\n\nBien cordialement,\n" + company;
  while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
  json payload = {{"to", *due.email},
                  {"subject", ordinal(due.step) + " : facture " + due.number + (company.empty() ? "" : " — " + company)},
                  {"text", text},
                  {"invoiceId", due.invoice_id},
                  {"invoiceNumber", due.number},
                  {"step", due.step},
                  {"pdfSha256", pdf_sha256},
                  {"balanceCents", due.balance_cents},
                  {"dueOn", due.due_on}};
  const auto points = decode_utf8(name);
  if (!name.empty() && points && utf16_length(*points) <= kMaxToName) payload["toName"] = name;
  return payload;
}
}  // namespace

std::vector<PaymentReminder> read_reminders(Db& db, const std::string& invoice_id) {
  SQLite::Statement q(db,
                      "SELECT r.step, r.discarded, r.created_at, a.status, a.outcome, a.done_at FROM invoice_reminders "
                      "r JOIN actions a ON a.id = r.action_id WHERE r.invoice_id = ? ORDER BY r.created_at, r.rowid");
  q.bind(1, invoice_id);
  std::vector<PaymentReminder> out;
  while (q.executeStep()) {
    PaymentReminder r;
    r.step = q.getColumn(0).getInt64();
    const auto outcome = q.getColumn(4).isNull() ? std::nullopt : std::optional<std::string>(q.getColumn(4).getString());
    r.status = status_of(q.getColumn(1).getInt() != 0, q.getColumn(3).getString(), outcome);
    // A reminder waiting shows when it was prepared; one dealt with, when that happened.
    r.at = from_millis(r.status == "A_VALIDER" || q.getColumn(5).isNull() ? q.getColumn(2).getInt64()
                                                                            : q.getColumn(5).getInt64());
    out.push_back(r);
  }
  return out;
}

std::vector<DueReminder> due_reminders(Db& db, const std::string& organization_id, const std::string& today,
                                       const std::optional<std::string>& invoice_id) {
  // Only invoices due at least the first delay ago can owe a reminder: the rest is not read.
  SQLite::Statement q(db,
                      std::string("SELECT i.id, i.number, i.client_id, i.due_on, i.total_ttc_cents, "
                                  "coalesce((SELECT sum(c.total_ttc_cents) FROM invoices c WHERE c.credited_invoice_id "
                                  "= i.id), 0), coalesce((SELECT sum(p.amount_cents) FROM invoice_payments p WHERE "
                                  "p.invoice_id = i.id AND p.cancelled_at IS NULL), 0), coalesce((SELECT max(r.step) "
                                  "FROM invoice_reminders r WHERE r.invoice_id = i.id AND r.discarded = 0), 0), "
                                  "EXISTS (SELECT 1 FROM invoice_reminders r JOIN actions a ON a.id = r.action_id "
                                  "WHERE r.invoice_id = i.id AND r.discarded = 0 AND a.status IN ('PENDING_APPROVAL', "
                                  "'APPROVED', 'EXECUTING')), cl.email, cl.name FROM invoices i JOIN clients cl ON "
                                  "cl.id = i.client_id AND cl.anonymized_at IS NULL WHERE i.organization_id = ? AND "
                                  "i.status = 'EMISE' AND i.kind <> 'AVOIR' AND i.cancelled_by IS NULL AND "
                                  "NOT EXISTS (SELECT 1 FROM invoice_reminder_stops s WHERE s.invoice_id = i.id) AND "
                                  "i.due_on <= ?") +
                          (invoice_id ? " AND i.id = ?" : "") + " ORDER BY i.due_on, i.number");
  q.bind(1, organization_id);
  q.bind(2, add_days(today, -kReminderDays[0]));
  if (invoice_id) q.bind(3, *invoice_id);
  std::vector<DueReminder> out;
  while (q.executeStep()) {
    const auto balance = q.getColumn(4).getInt64() - q.getColumn(5).getInt64() - q.getColumn(6).getInt64();
    const int step = q.getColumn(7).getInt() + 1;
    // Paid, the three reminders made, one still waiting, or the next one's day not yet come.
    if (balance <= 0 || step > 3 || q.getColumn(8).getInt() != 0) continue;
    const auto due_on = q.getColumn(3).getString();
    if (today < add_days(due_on, kReminderDays[size_t(step - 1)])) continue;
    DueReminder d;
    d.invoice_id = q.getColumn(0).getString();
    d.number = q.getColumn(1).getString();
    d.client_id = q.getColumn(2).getString();
    d.due_on = due_on;
    if (!q.getColumn(9).isNull()) d.email = q.getColumn(9).getString();
    d.client_name = q.getColumn(10).getString();
    d.step = step;
    d.balance_cents = balance;
    out.push_back(std::move(d));
  }
  return out;
}

PaymentReminders::PaymentReminders(Services& services, std::shared_ptr<Actions> actions,
                                   std::shared_ptr<InvoicePdfs> pdfs)
    : s_(services), actions_(std::move(actions)), pdfs_(std::move(pdfs)) {
  SendingHooks hooks;
  hooks.attachments = [this](const std::string& organization_id, const json& payload) {
    const auto invoice_id = payload.at("invoiceId").get<std::string>();
    // Approved just as the invoice changed: a reminder of figures no longer true never leaves.
    const auto now = s_.clock.now();
    const bool true_still = s_.store.read([&](Db& db) {
      const auto asked = still_asked(db, organization_id, invoice_id, organization_date(db, organization_id, now));
      return asked && asked->balance_cents == payload.at("balanceCents").get<std::int64_t>();
    });
    if (!true_still) throw std::runtime_error("the reminded invoice changed");
    auto file = pdfs_->get(organization_id, invoice_id);
    if (file.sha256 != payload.at("pdfSha256").get<std::string>())
      throw std::runtime_error("the approved PDF of the invoice is not there");
    return std::vector<MailAttachment>{{file.file_name, "application/pdf", file.bytes}};
  };
  actions_->on_sending("INVOICE_REMINDER", std::move(hooks));
  thread_ = std::thread([this] { loop(); });
}

PaymentReminders::~PaymentReminders() {
  {
    std::lock_guard lock(wake_mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  thread_.join();
}

int PaymentReminders::run(const std::string& organization_id, const std::optional<std::string>& invoice_id) {
  const auto now = s_.clock.now();
  struct Found {
    std::vector<std::string> stale;
    std::vector<DueReminder> due;
    std::string company;
  };
  const auto found = s_.store.read([&](Db& db) {
    const auto today = organization_date(db, organization_id, now);
    Found f;
    for (const auto& w : waiting_reminders(db, organization_id, invoice_id))
      if (stale(db, organization_id, w, today)) f.stale.push_back(w.action_id);
    f.due = due_reminders(db, organization_id, today, invoice_id);
    if (!f.due.empty()) f.company = text_of(company_identity(db, organization_id), "legalName");
    return f;
  });
  for (const auto& action_id : found.stale) {
    try {
      actions_->reject(organization_id, action_id);
    } catch (const Failure&) {
      continue;  // it left or failed meanwhile: it keeps the status it has
    }
    s_.store.write([&](Db& db) {
      SQLite::Statement q(db, "UPDATE invoice_reminders SET discarded = 1 WHERE action_id = ?");
      q.bind(1, action_id);
      q.exec();
    });
  }
  // What went stale may be due again, from the new figures.
  const auto due = found.stale.empty() ? found.due : s_.store.read([&](Db& db) {
    return due_reminders(db, organization_id, organization_date(db, organization_id, now), invoice_id);
  });
  int prepared = 0;
  for (const auto& d : due) {
    if (!d.email) continue;  // listed by missing_email until the client has an address
    try {
      NewAction action;
      action.kind = "INVOICE_REMINDER";
      action.payload = reminder_payload(d, found.company, pdfs_->get(organization_id, d.invoice_id).sha256);
      const auto action_id = actions_->create(organization_id, action);
      s_.store.write([&](Db& db) {
        SQLite::Statement q(db,
                            "INSERT INTO invoice_reminders (action_id, invoice_id, organization_id, step, created_at) "
                            "VALUES (?, ?, ?, ?, ?)");
        q.bind(1, action_id);
        q.bind(2, d.invoice_id);
        q.bind(3, organization_id);
        q.bind(4, d.step);
        q.bind(5, to_millis(s_.clock.now()));
        q.exec();
      });
      ++prepared;
    } catch (const std::exception& e) {
      // An address the message contract refuses, a PDF not made: that reminder waits for the next pass.
      log_line(std::string("payment reminder not prepared: ") + e.what());
    }
  }
  return prepared;
}

int PaymentReminders::pass() {
  std::lock_guard lock(pass_mutex_);
  const auto organizations = s_.store.read([](Db& db) {
    // Only organisations with an invoice past due can owe a reminder or hold a waiting one.
    SQLite::Statement q(db, "SELECT DISTINCT organization_id FROM invoices WHERE status = 'EMISE' AND due_on IS NOT NULL");
    std::vector<std::string> ids;
    while (q.executeStep()) ids.push_back(q.getColumn(0).getString());
    return ids;
  });
  int prepared = 0;
  for (const auto& id : organizations) prepared += run(id, std::nullopt);
  return prepared;
}

void PaymentReminders::after_change(const std::string& organization_id, const std::string& invoice_id) {
  std::lock_guard lock(pass_mutex_);
  try {
    run(organization_id, invoice_id);
  } catch (const std::exception& e) {
    // The change itself is recorded; the next pass catches up.
    log_line(std::string("payment reminders after a change: ") + e.what());
  }
}

void PaymentReminders::set_stopped(const std::string& organization_id, const std::string& invoice_id, bool stopped) {
  const auto now = s_.clock.now();
  s_.store.write([&](Db& db) {
    const auto invoice = load_invoice(db, organization_id, invoice_id, now);
    if (invoice.status != "EMISE" || invoice.kind == "AVOIR") throw conflict("PAS_UNE_FACTURE_EMISE");
    SQLite::Statement q(db, stopped ? "INSERT OR IGNORE INTO invoice_reminder_stops (invoice_id, organization_id) VALUES (?, ?)"
                                    : "DELETE FROM invoice_reminder_stops WHERE invoice_id = ? AND organization_id = ?");
    q.bind(1, invoice.id);
    q.bind(2, organization_id);
    q.exec();
  });
  after_change(organization_id, invoice_id);
}

json PaymentReminders::missing_email(const std::string& organization_id) {
  const auto now = s_.clock.now();
  return s_.store.read([&](Db& db) {
    json items = json::array();
    for (const auto& d : due_reminders(db, organization_id, organization_date(db, organization_id, now))) {
      if (d.email) continue;
      items.push_back({{"invoiceId", d.invoice_id}, {"number", d.number}, {"clientId", d.client_id}});
      if (items.size() == kMissingEmailItems) break;
    }
    return json{{"items", items}};
  });
}

void PaymentReminders::loop() {
  std::unique_lock lock(wake_mutex_);
  while (!stopping_) {
    wake_.wait_for(lock, kPassPeriod, [this] { return stopping_; });
    if (stopping_) break;
    lock.unlock();
    try {
      pass();
    } catch (const std::exception& e) {
      log_line(std::string("payment reminders: ") + e.what());
    }
    lock.lock();
  }
}

}  // namespace pelmar
