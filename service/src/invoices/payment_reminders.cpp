/*
 * Turns late invoices into reminder actions for the owner to approve, and withdraws waiting ones
 * whose figures no longer hold. A timer thread works through the organisations, and a change to
 * one invoice triggers the same work for it alone; both paths take pass_mutex_ and end in run. A
 * run reads the open invoices, splits them into stale and due reminders, rejects the stale
 * actions, reads again, then creates the new ones. The invoice_reminders rows tie each action to
 * its invoice, step and balance, and the next run starts from them. The balance and PDF hash in
 * the payload are compared once more at sending.
 */
#include "invoices/payment_reminders.h"

#include <algorithm>
#include <functional>
#include <stdexcept>
#include <unordered_map>

#include "actions/actions.h"
#include "actions/document_emails.h"
#include "common/failure.h"
#include "common/json_text.h"
#include "common/log.h"
#include "common/organization_dates.h"
#include "company/company_records.h"
#include "invoices/invoice_pdf_store.h"
#include "invoices/invoice_print.h"
#include "pdf/french_format.h"

namespace pelmar {

namespace {
using nlohmann::json;

// Caps the entries returned, not the due reminders looked through to find them.
constexpr size_t kMissingEmailItems = 100;

// The discarded flag is tested first because a reminder set aside by run has its action rejected
// as well. A stale one therefore reads ECARTEE, while one the owner refused, with discarded still
// 0, reads IGNOREE.
std::string status_of(bool discarded, const std::string& action_status, const std::optional<std::string>& outcome) {
  if (discarded) return "ECARTEE";
  if (action_status == "DONE") return "ENVOYEE";
  if (action_status == "REJECTED") return "IGNOREE";
  // An empty outcome compares unequal to INCERTAIN, so a failure with no recorded outcome gives
  // PAS_PARTIE.
  if (action_status == "FAILED") return outcome == "INCERTAIN" ? "NON_CONFIRMEE" : "PAS_PARTIE";
  // Also covers an action approved or executing but not finished yet.
  return "A_VALIDER";
}

// An open invoice as a reminder sees it, with its figures and its reminders.
struct Open {
  // due_on stays empty when the column is null, and asked then leaves the date unset.
  std::string id, number, due_on;
  std::optional<std::string> client_id;
  std::int64_t total_ttc_cents = 0, credited_ttc_cents = 0, paid_cents = 0;
  bool cancelled = false;
  bool stopped = false;
  int last_step = 0;  // of the reminders not set aside
  std::optional<std::string> waiting_action;
  // Set together with waiting_action and read only when that one is present, so -1 is never
  // compared with a balance.
  std::int64_t waiting_balance = -1;  // what the waiting reminder asks
};

// " AND {column} = ?" when one invoice is looked at, nothing otherwise.
std::string one(const char* column, const std::optional<std::string>& invoice_id) {
  // The column name is pasted into the SQL, so pass literals only; the invoice id itself is bound,
  // as parameter 2 in each query here.
  return invoice_id ? std::string(" AND ") + column + " = ?" : std::string();
}

// The organisation's issued invoices and deposit invoices with what a reminder depends on, read
// with a fixed number of queries whatever their number, in the order of their due dates.
std::vector<Open> open_invoices(Db& db, const std::string& organization_id,
                                const std::optional<std::string>& invoice_id) {
  std::vector<Open> out;
  // Maps an invoice id to its position in out. A position stays valid when the vector grows and
  // moves its elements, which a pointer would not.
  std::unordered_map<std::string, size_t> index;
  {
    SQLite::Statement q(db,
                        "SELECT id, number, client_id, due_on, total_ttc_cents, cancelled_by IS NOT NULL FROM "
                        "invoices WHERE organization_id = ? AND status = 'EMISE' AND kind <> 'AVOIR'" +
                            one("id", invoice_id) + " ORDER BY due_on, number");
    q.bind(1, organization_id);
    if (invoice_id) q.bind(2, *invoice_id);
    while (q.executeStep()) {
      Open& o = out.emplace_back();
      o.id = q.getColumn(0).getString();
      o.number = q.getColumn(1).getString();
      if (!q.getColumn(2).isNull()) o.client_id = q.getColumn(2).getString();
      if (!q.getColumn(3).isNull()) o.due_on = q.getColumn(3).getString();
      o.total_ttc_cents = q.getColumn(4).getInt64();
      o.cancelled = q.getColumn(5).getInt() != 0;
      index.emplace(o.id, out.size() - 1);
    }
  }
  // Runs one side query and applies each row to its invoice. The SQL must return the invoice id as
  // its first column and take the organisation as its first parameter. Rows of invoices outside
  // the first query are passed over, and an invoice without rows keeps the defaults of Open.
  const auto each = [&](const std::string& sql, const std::function<void(Open&, SQLite::Statement&)>& apply) {
    SQLite::Statement q(db, sql);
    q.bind(1, organization_id);
    if (invoice_id) q.bind(2, *invoice_id);
    while (q.executeStep())
      if (auto it = index.find(q.getColumn(0).getString()); it != index.end()) apply(out[it->second], q);
  };
  each("SELECT credited_invoice_id, sum(total_ttc_cents) FROM invoices WHERE organization_id = ? AND kind = 'AVOIR'" +
           one("credited_invoice_id", invoice_id) + " GROUP BY credited_invoice_id",
       [](Open& o, SQLite::Statement& q) { o.credited_ttc_cents = q.getColumn(1).getInt64(); });
  each("SELECT invoice_id, sum(amount_cents) FROM invoice_payments WHERE organization_id = ? AND cancelled_at IS NULL" +
           one("invoice_id", invoice_id) + " GROUP BY invoice_id",
       [](Open& o, SQLite::Statement& q) { o.paid_cents = q.getColumn(1).getInt64(); });
  each("SELECT invoice_id FROM invoice_reminder_stops WHERE organization_id = ?" + one("invoice_id", invoice_id),
       [](Open& o, SQLite::Statement&) { o.stopped = true; });
  // A reminder the owner refused, or whose sending failed, still counts as a step, so the next one
  // moves on. Only a discarded row gives its step back.
  each("SELECT invoice_id, max(step) FROM invoice_reminders WHERE organization_id = ? AND discarded = 0" +
           one("invoice_id", invoice_id) + " GROUP BY invoice_id",
       [](Open& o, SQLite::Statement& q) { o.last_step = q.getColumn(1).getInt(); });
  // Only the few reminders still waiting are joined to their action.
  each(
      "SELECT r.invoice_id, r.action_id, r.balance_cents FROM actions a JOIN "
      "invoice_reminders r ON r.action_id = a.id AND r.discarded = 0 WHERE a.organization_id = ? AND a.status IN "
      "('PENDING_APPROVAL', 'APPROVED', 'EXECUTING') AND a.kind = 'INVOICE_REMINDER'" +
          one("r.invoice_id", invoice_id),
      [](Open& o, SQLite::Statement& q) {
        o.waiting_action = q.getColumn(1).getString();
        o.waiting_balance = q.getColumn(2).getInt64();
      });
  return out;
}

// What a reminder of the invoice asks today: its balance while it is late and not stopped.
std::optional<std::int64_t> asked(const Open& o, const std::string& today) {
  // A stop yields no balance, which holds back new reminders and also makes a waiting one stale in
  // review.
  if (o.stopped) return std::nullopt;
  InvoiceRecord figures;
  // Deposit invoices are judged as FACTURE too: lateness and balance come from the amounts and
  // dates filled in below, through the same standing_of whatever the kind.
  figures.kind = "FACTURE";
  figures.status = "EMISE";
  figures.totals.total_ttc_cents = o.total_ttc_cents;
  figures.credited_ttc_cents = o.credited_ttc_cents;
  figures.paid_cents = o.paid_cents;
  if (o.cancelled) figures.cancelled_by = "";
  if (!o.due_on.empty()) figures.due_on = o.due_on;
  const auto standing = standing_of(figures, today);
  if (standing.state != "EN_RETARD") return std::nullopt;
  return standing.balance_cents;
}

// An invoice adds to at most one of the two lists in a single review.
struct Review {
  std::vector<std::string> stale;  // waiting reminders whose invoice changed
  std::vector<DueReminder> due;
};

// Only reads and decides; run does the rejecting and creating. A due reminder may lack an email,
// which run skips and missing_email reports.
Review review(Db& db, const std::string& organization_id, const std::string& today,
              const std::optional<std::string>& invoice_id) {
  Review r;
  std::unordered_map<std::string, std::pair<std::optional<std::string>, std::string>> clients;  // email, name
  const auto opens = open_invoices(db, organization_id, invoice_id);
  // With no open invoice the clients are not read at all.
  if (opens.empty()) return r;
  {
    SQLite::Statement q(db, "SELECT id, email, name FROM clients WHERE organization_id = ? AND anonymized_at IS NULL");
    q.bind(1, organization_id);
    while (q.executeStep())
      clients.emplace(q.getColumn(0).getString(),
                      std::make_pair(q.getColumn(1).isNull() ? std::nullopt
                                                             : std::optional<std::string>(q.getColumn(1).getString()),
                                     q.getColumn(2).getString()));
  }
  for (const auto& o : opens) {
    const auto balance = asked(o, today);
    if (o.waiting_action) {
      // An approved one already leaving is judged by its sending.
      if (!balance || *balance != o.waiting_balance) r.stale.push_back(*o.waiting_action);
      // A waiting reminder blocks the next step, so one invoice never has two awaiting approval. A
      // stale one is replaced only after run has discarded it and read again.
      continue;
    }
    // Steps are not skipped: an invoice 40 days late with no reminder yet starts at step 1, and
    // step 2 follows once the first is dealt with.
    const int step = o.last_step + 1;
    // The step > 3 test must come before the array access, which is valid for indexes 0 to 2.
    // Example: due on 1 March with last_step 1 gives step 2, so kReminderDays[1] = 15 and nothing
    // is prepared before 16 March.
    if (!balance || step > 3 || !o.client_id || today < add_days(o.due_on, kReminderDays[size_t(step - 1)])) continue;
    const auto client = clients.find(*o.client_id);
    if (client == clients.end()) continue;  // anonymised: nothing is sent to them
    DueReminder d;
    d.invoice_id = o.id;
    d.number = o.number;
    d.client_id = *o.client_id;
    d.due_on = o.due_on;
    d.email = client->second.first;
    d.client_name = client->second.second;
    d.step = step;
    d.balance_cents = *balance;
    r.due.push_back(std::move(d));
  }
  return r;
}

// Anything other than 1 or 2 reads as the last reminder; review lets no step above 3 through.
std::string ordinal(int step) { return step == 1 ? "Rappel" : step == 2 ? "Deuxième rappel" : "Dernier rappel"; }

// The email must be present, since it is dereferenced here; run checks it first. pdfSha256 and
// balanceCents are not for display: the sending hook compares them with the invoice as it then
// stands.
json reminder_payload(const DueReminder& due, const std::string& company, const std::string& pdf_sha256) {
  const std::string name = due.client_name.value_or("");
  const std::string opening =
      due.step == 1 ? "Sauf erreur de notre part, la facture " + due.number + " arrivée à échéance le " +
                          format_date(due.due_on) + " n'est pas encore réglée."
      : due.step == 2 ? "Malgré notre premier rappel, la facture " + due.number + " arrivée à échéance le " +
                            format_date(due.due_on) + " reste impayée."
                      : "Malgré nos rappels, la facture " + due.number + " arrivée à échéance le " +
                            format_date(due.due_on) + " reste impayée. Merci de la régler sans attendre.";
  // An empty name leaves a plain greeting. An empty company would leave a line break at the end,
  // which the loop after this statement strips.
  std::string text = "Bonjour" + (name.empty() ? std::string() : " " + name) + ",\n\n" + opening + " Il reste " +
                     format_euros(due.balance_cents) + " à payer.\n\n" +
                     "Vous la trouverez ci-jointe. Si votre paiement est déjà parti, merci de ne pas tenir compte "
                     "de ce message.\n\nBien cordialement,\n" +
                     company;
  while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
  json payload = {{"to", *due.email},
                  {"subject",
                   ordinal(due.step) + " : facture " + due.number + (company.empty() ? "" : " — " + company)},
                  {"text", text},
                  {"invoiceId", due.invoice_id},
                  {"invoiceNumber", due.number},
                  {"step", due.step},
                  {"pdfSha256", pdf_sha256},
                  {"balanceCents", due.balance_cents},
                  {"dueOn", due.due_on}};
  // The greeting uses the name in any case; only the recipient field is left out when the name
  // does not fit it.
  if (fits_to_name(name)) payload["toName"] = name;
  return payload;
}
}  // namespace

// Reminders created in the same millisecond are told apart by rowid, which keeps the order stable.
std::vector<PaymentReminder> read_reminders(Db& db, const std::string& invoice_id) {
  SQLite::Statement q(db,
                      "SELECT r.step, r.discarded, r.created_at, a.status, a.outcome, a.done_at FROM invoice_reminders "
                      "r JOIN actions a ON a.id = r.action_id WHERE r.invoice_id = ? ORDER BY r.created_at, r.rowid");
  q.bind(1, invoice_id);
  std::vector<PaymentReminder> out;
  while (q.executeStep()) {
    PaymentReminder r;
    r.step = q.getColumn(0).getInt64();
    const auto outcome =
        q.getColumn(4).isNull() ? std::nullopt : std::optional<std::string>(q.getColumn(4).getString());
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
  return review(db, organization_id, today, invoice_id).due;
}

// The hook is registered before the thread starts, so an action created by the first pass already
// has its attachments defined. The thread comes last because loop uses the other members.
PaymentReminders::PaymentReminders(Services& services, std::shared_ptr<Actions> actions,
                                   std::shared_ptr<InvoicePdfs> pdfs)
    : s_(services), actions_(std::move(actions)), pdfs_(std::move(pdfs)) {
  SendingHooks hooks;
  hooks.attachments = [this](const std::string& organization_id, const json& payload) {
    const auto invoice_id = payload.at("invoiceId").get<std::string>();
    // Approved just as the invoice changed: a reminder of figures no longer true never leaves.
    const auto now = s_.clock.now();
    // Applies the same test as review, on the organisation's date at sending. An invoice that is
    // no longer open, late or owing the approved balance gives false.
    const bool true_still = s_.store.read([&](Db& db) {
      const auto opens = open_invoices(db, organization_id, invoice_id);
      if (opens.empty()) return false;
      const auto balance = asked(opens.front(), organization_date(db, organization_id, now));
      return balance && *balance == payload.at("balanceCents").get<std::int64_t>();
    });
    if (!true_still) throw std::runtime_error("the reminded invoice changed");
    auto file = pdfs_->get(organization_id, invoice_id);
    // The owner approved one precise file, identified by the hash taken when the reminder was
    // prepared; a PDF with other bytes is not attached in its place.
    if (file.sha256 != payload.at("pdfSha256").get<std::string>())
      throw std::runtime_error("the approved PDF of the invoice is not there");
    return std::vector<MailAttachment>{{file.file_name, "application/pdf", file.bytes}};
  };
  actions_->on_sending("INVOICE_REMINDER", std::move(hooks));
  thread_ = std::thread([this] { loop(); });
}

// stopping_ changes under wake_mutex_ so that loop cannot check it and fall asleep just before the
// notification. The join waits for a pass under way to finish.
PaymentReminders::~PaymentReminders() {
  {
    std::lock_guard lock(wake_mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  thread_.join();
}

// Callers must hold pass_mutex_: between reading what is due and inserting the rows, another run
// would find the same reminders and prepare them again.
int PaymentReminders::run(const std::string& organization_id, const std::optional<std::string>& invoice_id) {
  const auto now = s_.clock.now();
  struct Found {
    std::vector<std::string> stale;
    std::vector<DueReminder> due;
    std::string company;
  };
  const auto found = s_.store.read([&](Db& db) {
    auto reviewed = review(db, organization_id, organization_date(db, organization_id, now), invoice_id);
    Found f{std::move(reviewed.stale), std::move(reviewed.due), {}};
    if (!f.due.empty()) f.company = text_of(company_identity(db, organization_id), "legalName");
    return f;
  });
  for (const auto& action_id : found.stale) {
    try {
      // Rejecting comes before marking the row. If it is refused, the row is left undiscarded, so
      // a reminder that went out still counts as a step.
      actions_->reject(organization_id, action_id);
    } catch (const Failure&) {
      continue;  // it left or failed meanwhile: it keeps the status it has
    }
    // Discarding frees the step: with step 1 sent and step 2 set aside, max(step) falls back to 1
    // and step 2 can be prepared again.
    s_.store.write([&](Db& db) {
      SQLite::Statement q(db, "UPDATE invoice_reminders SET discarded = 1 WHERE action_id = ?");
      q.bind(1, action_id);
      q.exec();
    });
  }
  // What went stale may be due again, from the new figures.
  const auto due = found.stale.empty() ? found.due : s_.store.read([&](Db& db) {
    // This second read sees the discarded flags just written. The first list left those invoices
    // out because they still had a waiting reminder.
    return due_reminders(db, organization_id, organization_date(db, organization_id, now), invoice_id);
  });
  int prepared = 0;
  for (const auto& d : due) {
    if (!d.email) continue;  // listed by missing_email until the client has an address
    try {
      NewAction action;
      action.kind = "INVOICE_REMINDER";
      // Getting the PDF may throw, and so may building the payload; nothing is stored for the
      // reminder at that point.
      action.payload = reminder_payload(d, found.company, pdfs_->get(organization_id, d.invoice_id).sha256);
      // The action is created first because the row needs its id.
      const auto action_id = actions_->create(organization_id, action);
      s_.store.write([&](Db& db) {
        SQLite::Statement q(db,
                            "INSERT INTO invoice_reminders (action_id, invoice_id, organization_id, step, "
                            "balance_cents, created_at) VALUES (?, ?, ?, ?, ?, ?)");
        q.bind(1, action_id);
        q.bind(2, d.invoice_id);
        q.bind(3, organization_id);
        q.bind(4, d.step);
        // The balance is kept here as well as in the payload: review compares this copy to spot a
        // stale reminder, the sending hook the other.
        q.bind(5, d.balance_cents);
        q.bind(6, to_millis(s_.clock.now()));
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

// Waits for any run under way, including one started by after_change.
int PaymentReminders::pass() {
  std::lock_guard lock(pass_mutex_);
  const auto organizations = s_.store.read([](Db& db) {
    // Only organisations with an invoice past due can owe a reminder or hold a waiting one.
    SQLite::Statement q(db,
                        "SELECT DISTINCT organization_id FROM invoices WHERE status = 'EMISE' AND due_on IS NOT NULL");
    std::vector<std::string> ids;
    while (q.executeStep()) ids.push_back(q.getColumn(0).getString());
    return ids;
  });
  int prepared = 0;
  for (const auto& id : organizations) prepared += run(id, std::nullopt);
  return prepared;
}

// May block while a pass runs. The mutex is not recursive, so nothing called from run may come
// back here.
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
    // Checked inside the write, before either statement, so a refused invoice leaves the stops
    // untouched.
    if (invoice.status != "EMISE" || invoice.kind == "AVOIR") throw conflict("PAS_UNE_FACTURE_EMISE");
    SQLite::Statement q(db,
                        stopped
                            ? "INSERT OR IGNORE INTO invoice_reminder_stops (invoice_id, organization_id) VALUES (?, ?)"
                            : "DELETE FROM invoice_reminder_stops WHERE invoice_id = ? AND organization_id = ?");
    // Both statements take the same two values in the same order, so one set of binds serves
    // either. Stopping twice or resuming an invoice that was not stopped is no error.
    q.bind(1, invoice.id);
    q.bind(2, organization_id);
    q.exec();
  });
  // Runs once the write is over. Stopping sets aside a waiting reminder at once, and resuming
  // prepares what is due without waiting for the timer.
  after_change(organization_id, invoice_id);
}

json PaymentReminders::missing_email(const std::string& organization_id) {
  const auto now = s_.clock.now();
  return s_.store.read([&](Db& db) {
    json items = json::array();
    // Uses the same selection as run, so an invoice appears here only when a missing address is
    // what holds its reminder back.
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
    // The wait releases the mutex and ends early only for stopping_. The first pass therefore
    // comes one full period after the start.
    wake_.wait_for(lock, kPassPeriod, [this] { return stopping_; });
    if (stopping_) break;
    // Released during the pass so that the destructor can set stopping_ meanwhile; it is taken
    // again before the flag is read.
    lock.unlock();
    try {
      pass();
    } catch (const std::exception& e) {
      // An exception leaving the thread function would end the whole process, so it is logged and
      // the next period tries again.
      log_line(std::string("payment reminders: ") + e.what());
    }
    lock.lock();
  }
}

}  // namespace pelmar
