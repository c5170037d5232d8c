// One pass of the payment reminders over an organisation with 10 000 open invoices past their due
// date, on a database file as the service keeps it: every invoice already holding its waiting
// reminder (each checked against the invoice's figures), or every one with its three reminders
// sent (the scan alone). Nothing is to prepare in either, as on most days.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "actions/actions.h"
#include "common/background.h"
#include "common/clock.h"
#include "common/ids.h"
#include "common/keyed_hash.h"
#include "common/options.h"
#include "common/public_address.h"
#include "common/secret_box.h"
#include "invoices/invoice_pdf_store.h"
#include "invoices/payment_reminders.h"
#include "mail/mail_sink.h"
#include "store/store.h"

namespace {
namespace fs = std::filesystem;
using nlohmann::json;

// Times PaymentReminders::pass() on a seeded database where it should find nothing to prepare.
// World sets up a temporary directory, the store and the services, fills the tables with SQL, then
// creates the reminders object; its destructor takes this down again. The benchmark's argument
// chooses between the two seeded states. Seeding happens before the timed loop, and the passes
// share one World, so a pass that changed the data would alter what the next ones measure.
constexpr int kInvoices = 10'000;

struct World {
  fs::path dir;
  pelmar::ServiceOptions options;
  pelmar::KeyedHash codes{std::string(32, 'k')};
  pelmar::SecretBox secrets{std::string(32, 's')};
  // Members are initialised in the order they are declared, so options has to stay above this one.
  pelmar::PublicAddress public_address{options.public_url};
  std::unique_ptr<pelmar::Store> store;
  pelmar::Clock clock;
  std::unique_ptr<pelmar::MailSink> mail;
  pelmar::Background later;
  std::unique_ptr<pelmar::Services> services;
  std::shared_ptr<pelmar::Actions> actions;
  std::unique_ptr<pelmar::PaymentReminders> reminders;

  // `sent`: the three reminders of each invoice left; otherwise its first one waits for approval.
  explicit World(bool sent) {
    // mkdtemp writes the final name over the X's, so it needs a writable array rather than a
    // string literal.
    char tmpl[] = "/tmp/pelmar-reminder-bench-XXXXXX";
    dir = mkdtemp(tmpl);
    store = std::make_unique<pelmar::Store>((dir / "pelmar.db").string(), 4);
    mail = std::make_unique<pelmar::MailSink>(dir / "mail", clock);
    services = std::make_unique<pelmar::Services>(
        pelmar::Services{*store, clock, *mail, options, codes, later, secrets, public_address});
    // 62 days after the due date of 2026-03-31 that seed() gives to every invoice. The time is set
    // before the reminders exist.
    clock.set_now(*pelmar::parse_instant("2026-06-01T09:00:00.000Z"));
    seed(sent);
    actions = std::make_shared<pelmar::Actions>(*services);
    reminders = std::make_unique<pelmar::PaymentReminders>(*services, actions,
                                                           std::make_shared<pelmar::InvoicePdfs>(*services));
  }
  ~World() {
    // The reminders were handed a share of the actions, so they go first; the store is released
    // before the directory holding its database file is deleted.
    reminders.reset();
    actions.reset();
    store.reset();
    fs::remove_all(dir);
  }

  void seed(bool sent) {
    store->write([&](pelmar::Db& db) {
      db.exec("INSERT INTO organizations (id, name, created_at) VALUES ('org', 'Banc', 0)");
      // The statements are prepared once and reused for each row. After exec() a statement must be
      // reset before new values can be bound to it.
      SQLite::Statement client(db,
                               "INSERT INTO clients (id, organization_id, name, email, country, created_at) "
                               "VALUES (?, 'org', ?, ?, 'FR', 0)");
      for (int c = 0; c < 100; ++c) {
        client.bind(1, "client-" + std::to_string(c));
        client.bind(2, "Client " + std::to_string(c));
        client.bind(3, "client" + std::to_string(c) + "@exemple.fr");
        client.exec();
        client.reset();
      }
      SQLite::Statement invoice(
          db,
          "INSERT INTO invoices (id, organization_id, kind, status, number, client_id, payment_days, "
          "issued_at, issued_on, due_on, total_ht_cents, total_vat_cents, total_ttc_cents, frozen, "
          "updated_at, created_at) VALUES (?, 'org', 'FACTURE', 'EMISE', ?, ?, 30, 0, '2026-03-01', "
          "'2026-03-31', 10000, 2000, 12000, '{}', 0, 0)");
      // The payment of 2000 on a total of 12000 leaves 10000, the balance written in both the
      // reminder row and the action's payload. These three places must change together, or the
      // waiting reminders no longer match their invoices.
      SQLite::Statement payment(db,
                                "INSERT INTO invoice_payments (id, organization_id, invoice_id, paid_on, method, "
                                "amount_cents, created_at) VALUES (?, 'org', ?, '2026-04-02', 'VIREMENT', 2000, 0)");
      SQLite::Statement action(db,
                               "INSERT INTO actions (id, organization_id, kind, payload, payload_sha256, status, "
                               "created_at, done_at) VALUES (?, 'org', 'INVOICE_REMINDER', ?, ?, ?, 0, ?)");
      SQLite::Statement reminder(db,
                                 "INSERT INTO invoice_reminders (action_id, invoice_id, organization_id, step, "
                                 "balance_cents, created_at) VALUES (?, ?, 'org', ?, 10000, 0)");
      for (int i = 0; i < kInvoices; ++i) {
        const auto id = pelmar::new_id();
        char number[32];
        std::snprintf(number, sizeof number, "F-2026-%05d", i + 1);
        invoice.bind(1, id);
        invoice.bind(2, number);
        // The 100 clients are shared out in turn, so each has 100 invoices.
        invoice.bind(3, "client-" + std::to_string(i % 100));
        invoice.exec();
        invoice.reset();
        payment.bind(1, pelmar::new_id());
        payment.bind(2, id);
        payment.exec();
        payment.reset();
        // Steps 1 to 3 when sent, step 1 alone otherwise: 30'000 or 10'000 actions over all the
        // invoices, each with one reminder row.
        for (int step = 1; step <= (sent ? 3 : 1); ++step) {
          const auto action_id = pelmar::new_id();
          action.bind(1, action_id);
          action.bind(2, json{{"balanceCents", 10000}, {"invoiceId", id}, {"step", step}}.dump());
          action.bind(3, std::string(64, 'a'));
          action.bind(4, sent ? "DONE" : "PENDING_APPROVAL");
          action.bind(5, sent ? 1 : 0);
          action.exec();
          action.reset();
          // The reminder row points to the action by its id, so the action is inserted first.
          reminder.bind(1, action_id);
          reminder.bind(2, id);
          reminder.bind(3, step);
          reminder.exec();
          reminder.reset();
        }
      }
    });
  }
};

void pass(benchmark::State& state) {
  World world(state.range(0) != 0);
  int prepared = 0;
  // The counts add up over all rounds, so a single reminder prepared in any of them makes the
  // check below fail.
  for (auto _ : state) prepared += world.reminders->pass();
  if (prepared != 0) state.SkipWithError("the pass prepared reminders it should not have");
  state.counters["invoices"] = kInvoices;
}
BENCHMARK(pass)->ArgName("sent")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
