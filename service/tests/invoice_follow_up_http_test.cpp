// What follows an issued invoice, on the running binary: where it stands after payments,
// cancellations and credit notes, the day it falls late in its organisation's calendar, the
// payments a correction carries over, its e-mail, its payment reminders under the moved clock, and
// what the client's sheet shows of it.
#include "invoices_http.h"

using nlohmann::json;
using pelmar::testing::Answer;

namespace {

// Fixture for one organisation's invoices, acted on as `owner`. The helpers that pay and cancel
// take just the id from the record they are given, so a test can keep using the JSON it got at
// issue after the invoice has changed, and must read the invoice again to see its new figures.
class FollowUp : public pelmar::testing::Invoicing {
 protected:
  void SetUp() override { ready(); }

  std::string id_of(const json& record) const { return record["id"].get<std::string>(); }
  // Hands back the raw answer without checking it, so the same helper serves payments that must
  // pass and payments that must be refused.
  Answer pay(const json& invoice, long long cents, const std::string& on = pelmar::testing::kTestToday) const {
    return service.post("/invoices/" + id_of(invoice) + "/payments",
                        {{"paidOn", on}, {"method", "VIREMENT"}, {"amountCents", cents}}, owner);
  }
  Answer cancel_payment(const json& invoice, const std::string& payment_id) const {
    return service.post("/invoices/" + id_of(invoice) + "/payments/" + payment_id + "/cancel", json::object(), owner);
  }
  // An invoice of 120,00 € TTC (100,00 € HT at 20 %) to a client with an address, due after `days`.
  json invoice_of(const json& client_changes = json::object(), int days = 30) const {
    // 1000 thousandths of a unit at 10000 cents make 10000 cents before tax and 12000 with it, the
    // figure the balances below start from.
    auto body = invoice_body(client(client_changes), json::array({line("Pose", 1000, 10000)}));
    // With 0 days the invoice is due on the day it is issued, which the tests on lateness and
    // reminders build on.
    body["paymentDays"] = days;
    return issued(body);
  }
  json reminders_of(const json& invoice) const { return read(invoice).body["paymentReminders"]; }
  // Filters by kind but not by invoice: the counts taken from it cover the reminders of every
  // invoice in the test that wait for approval.
  json reminder_actions() const {
    json out = json::array();
    const json listed = service.get("/actions", owner).body;
    for (const auto& a : listed["toApprove"])
      if (a["kind"] == "INVOICE_REMINDER") out.push_back(a);
    return out;
  }
  // Takes an absolute UTC instant, whereas advance_clock_ms moves on from the current one.
  void move_to(const std::string& instant) { set_clock(instant); }
};

// Each case replays its steps on a fresh invoice of 12000 cents and expects balance = 12000 -
// credited - paid. Half taken back, then 6000 paid: 12000 - 6000 - 6000 = 0, so PAYEE. With 3000
// paid and everything taken back the balance is -3000, yet the state is ANNULEE_PAR_AVOIR and not
// A_REMBOURSER.
TEST_F(FollowUp, StateAndBalanceFollowPaymentsCancellationsAndCreditNotes) {
  // Steps: "+N" pays N cents, "xK" cancels the K-th payment, "aN" takes back N thousandths of the
  // line (a credit note of N/1000 × 120,00 €), "a*" takes back everything left.
  struct Case {
    const char* what;
    std::vector<std::string> steps;
    const char* state;
    long long paid, balance;
  } cases[] = {
      {"nothing yet", {}, "A_PAYER", 0, 12000},
      {"paid in part", {"+5000"}, "A_PAYER", 5000, 7000},
      {"paid in two parts", {"+5000", "+7000"}, "PAYEE", 12000, 0},
      {"a cancelled payment counts for nothing", {"+12000", "x0"}, "A_PAYER", 0, 12000},
      {"cancelled, then paid again", {"+12000", "x0", "+12000"}, "PAYEE", 12000, 0},
      {"overpaid", {"+10000", "+5000"}, "A_REMBOURSER", 15000, -3000},
      {"overpaid, the extra cancelled", {"+10000", "+5000", "x1"}, "A_PAYER", 10000, 2000},
      {"half taken back, the rest paid", {"a500", "+6000"}, "PAYEE", 6000, 0},
      {"paid, then half taken back: to pay back", {"+12000", "a500"}, "A_REMBOURSER", 12000, -6000},
      {"everything taken back", {"a*"}, "ANNULEE_PAR_AVOIR", 0, 0},
      {"paid in part, then everything taken back", {"+3000", "a*"}, "ANNULEE_PAR_AVOIR", 3000, -3000},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const json invoice = invoice_of();
    // Ids in the order the payments were made, which "xK" indexes from zero: "x1" cancels the
    // second one.
    std::vector<std::string> payments;
    for (const auto& step : c.steps) {
      Answer a;
      if (step[0] == '+') {
        a = pay(invoice, std::stoll(step.substr(1)));
        // The id is read only from a success, so that a refusal reaches the assertion below and is
        // reported with its own body. The newest payment is expected last in the list.
        if (a.status == 200) payments.push_back(a.body["payments"].back()["id"]);
      } else if (step[0] == 'x') {
        a = cancel_payment(invoice, payments.at(std::stoul(step.substr(1))));
      } else if (step == "a*") {
        a = credit(invoice, {{"mode", "TOUT"}});
      } else {
        // "a500" takes back 500 of the line's 1000 thousandths, worth 6000 of the 12000 cents.
        a = credit(invoice, {{"mode", "LIGNES"},
                             {"lines",
                              {{{"lineId", invoice["lines"][0]["id"]},
                                {"qtyMilli", std::stoll(step.substr(1))},
                                {"backToStock", false}}}}});
      }
      // A failed step ends the whole test, as the figures checked afterwards would mean nothing
      // without it.
      ASSERT_EQ(a.status, 200) << step << " " << a.body.dump();
    }
    const json after = read(invoice).body;
    EXPECT_EQ(after["state"], c.state);
    EXPECT_EQ(after["paidCents"], c.paid);
    EXPECT_EQ(after["balanceCents"], c.balance);
    // `payments` also keeps the ids of cancelled ones: "+12000", "x0", "+12000" must list two.
    EXPECT_EQ(after["payments"].size(), payments.size()) << "a cancelled payment stays listed";
    // The list reads the same state as the record.
    const json list = service.get("/invoices", owner).body;
    // The invoices of the earlier cases are in the list too, hence the search by id.
    for (const auto& row : list["invoices"])
      if (row["id"] == invoice["id"]) EXPECT_EQ(row["state"], c.state) << row.dump();
  }
}

// Refusals come first by kind of record (draft, credit note), then by payment (another invoice's,
// unknown, malformed id, already cancelled). The end of the test checks that the refused requests
// left no trace on the other invoice.
TEST_F(FollowUp, PaymentsAreRecordedAndCancelledOnlyWhereTheyBelong) {
  const json invoice = invoice_of();
  const Answer paid = pay(invoice, 2500, "2026-03-10");
  ASSERT_EQ(paid.status, 200) << paid.body.dump();
  const json payment = paid.body["payments"][0];
  EXPECT_EQ(payment["paidOn"], "2026-03-10");
  EXPECT_EQ(payment["method"], "VIREMENT");
  EXPECT_EQ(payment["amountCents"], 2500);
  EXPECT_EQ(payment["cancelled"], false);
  // Compared as text, which relies on timestamps whose alphabetical order is their order in time.
  EXPECT_GT(paid.body["updatedAt"].get<std::string>(), invoice["updatedAt"].get<std::string>());

  const json other = invoice_of();
  const json draft = create(invoice_body(client(), json::array({line("Pose", 1000, 1000)}))).body;
  const json credit_note = credit(other, {{"mode", "TOUT"}}).body;
  // The requests are sent while this array is being filled, not in the loop. Braced initialisers
  // run from left to right, so the row order is the request order: "cancelled once" has to stay
  // above "cancelled twice".
  struct Case {
    const char* what;
    Answer answer;
    int status;
    const char* code;
  } cases[] = {
      {"a draft is not paid", pay(draft, 100), 409, "PAS_UNE_FACTURE_EMISE"},
      {"a credit note is not paid", pay(credit_note, 100), 409, "PAS_UNE_FACTURE_EMISE"},
      {"another invoice's payment is unknown here", cancel_payment(other, payment["id"]), 404, "PAIEMENT_INTROUVABLE"},
      {"an unknown payment", cancel_payment(invoice, "5e0f2a3c-1b7d-4e8a-9c6f-0000000000ff"), 404,
       "PAIEMENT_INTROUVABLE"},
      {"no payment id at all", cancel_payment(invoice, "premier"), 404, "PAIEMENT_INTROUVABLE"},
      {"cancelled once", cancel_payment(invoice, payment["id"]), 200, nullptr},
      {"cancelled twice", cancel_payment(invoice, payment["id"]), 409, "PAIEMENT_DEJA_ANNULE"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.answer.status, c.status) << c.answer.body.dump();
    // A null code marks the case that succeeds and has no error to compare.
    if (c.code) EXPECT_EQ(c.answer.body["error"], c.code);
  }
  const json after = read(invoice).body;
  EXPECT_EQ(after["payments"][0]["cancelled"], true);
  EXPECT_EQ(after["paidCents"], 0);
  // Shows that cancelling through the wrong invoice did not attach the payment to it either.
  EXPECT_EQ(read(other).body["payments"].size(), 0u);
}

TEST_F(FollowUp, AnInvoiceFallsLateWhenItsDueDayEndsInParis) {
  // Due on the day it is issued: late from midnight in Paris (UTC+1 in March), not from midnight UTC.
  const json invoice = invoice_of(json::object(), 0);
  // The instants below are written out in full, so they hold only if the due day is the one the
  // test clock starts on.
  ASSERT_EQ(invoice["dueOn"], pelmar::testing::kTestToday);
  struct Case {
    const char* now;
    const char* state;
  } cases[] = {
      {"2026-03-14T22:59:50.000Z", "A_PAYER"},
      {"2026-03-14T23:00:00.000Z", "EN_RETARD"},
      {"2026-03-15T12:00:00.000Z", "EN_RETARD"},
  };
  // The clock moves forward through the cases on one and the same invoice. The first instant is
  // 23:59:50 on the 14th in Paris, the second is midnight exactly, already late.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.now);
    move_to(c.now);
    EXPECT_EQ(read(invoice).body["state"], c.state);
  }
  // Paid, it is no longer late, whatever the day.
  ASSERT_EQ(pay(invoice, 12000).status, 200);
  EXPECT_EQ(read(invoice).body["state"], "PAYEE");
}

// Starts from one live payment of 4000 and one cancelled payment of 1000, to show that both change
// invoice at the moment the correction is issued and not when its draft is made.
TEST_F(FollowUp, ACorrectionCarriesThePaymentsOverWhenItIsIssued) {
  const json invoice = invoice_of();
  ASSERT_EQ(pay(invoice, 4000).status, 200);
  const json paid_back = pay(invoice, 1000).body;
  // Index 1 is the payment just made: the list keeps the order in which they were recorded.
  ASSERT_EQ(cancel_payment(invoice, paid_back["payments"][1]["id"]).status, 200);

  const Answer copy = service.post("/invoices/" + id_of(invoice) + "/correct", json::object(), owner);
  ASSERT_EQ(copy.status, 200) << copy.body.dump();
  EXPECT_EQ(copy.body["payments"].size(), 0u) << "the copy's draft holds no payment yet";
  EXPECT_EQ(read(invoice).body["payments"].size(), 2u) << "until the copy is issued";

  const json issued_copy = issue(copy.body).body;
  ASSERT_EQ(issued_copy["status"], "EMISE") << issued_copy.dump();
  ASSERT_EQ(issued_copy["payments"].size(), 2u);
  EXPECT_EQ(issued_copy["payments"][1]["cancelled"], true) << "the cancelled one moves too, still cancelled";
  EXPECT_EQ(issued_copy["paidCents"], 4000);
  // 12000 - 4000: the cancelled 1000 moved along but counts for nothing.
  EXPECT_EQ(issued_copy["balanceCents"], 8000);
  const json corrected = read(invoice).body;
  EXPECT_EQ(corrected["payments"].size(), 0u);
  EXPECT_EQ(corrected["state"], "ANNULEE_PAR_AVOIR");
  // Zero because the payments have left: had the 4000 stayed on this cancelled invoice, its
  // balance would be -4000.
  EXPECT_EQ(corrected["balanceCents"], 0);
}

// Walks one invoice through its reminders: prepared, replaced after a payment, ignored, stopped,
// resumed, then ended by full payment. The steps build on each other and the clock only goes
// forward, so their order matters. ECARTEE marks a reminder set aside because the facts changed or
// reminders were stopped, IGNOREE one that the owner rejected.
TEST_F(FollowUp, RemindersFollowTheScheduleUnderTheMovedClock) {
  // Due on 2026-03-14: reminders on the 21st, 29th of March and 13th of April, Paris days.
  const json invoice = invoice_of({{"email", "durand@exemple.fr"}}, 0);
  move_to("2026-03-20T22:59:00.000Z");  // 23:59 on the 20th in Paris
  // Both views are checked, as the invoice's own list keeps the reminders already dealt with while
  // the actions show those still waiting.
  EXPECT_EQ(reminders_of(invoice).size(), 0u);
  EXPECT_EQ(reminder_actions().size(), 0u);

  move_to("2026-03-20T23:00:00.000Z");  // the 21st has begun in Paris
  sign_in_again();
  json reminders = reminders_of(invoice);
  ASSERT_EQ(reminders.size(), 1u);
  EXPECT_EQ(reminders[0]["step"], 1);
  EXPECT_EQ(reminders[0]["status"], "A_VALIDER");
  json actions = reminder_actions();
  ASSERT_EQ(actions.size(), 1u);
  const json payload = actions[0]["payload"];
  EXPECT_EQ(payload["to"], "durand@exemple.fr");
  EXPECT_EQ(payload["invoiceNumber"], invoice["number"]);
  EXPECT_EQ(payload["step"], 1);
  EXPECT_EQ(payload["balanceCents"], 12000);
  EXPECT_EQ(payload["dueOn"], "2026-03-14");

  // A payment changes the figures: the waiting reminder is set aside and prepared again from them.
  ASSERT_EQ(pay(invoice, 2000).status, 200);
  // The old reminder stays in the history at index 0 and its replacement is added after it, now
  // asking for 12000 - 2000 = 10000.
  reminders = reminders_of(invoice);
  ASSERT_EQ(reminders.size(), 2u);
  EXPECT_EQ(reminders[0]["status"], "ECARTEE");
  EXPECT_EQ(reminders[1]["status"], "A_VALIDER");
  actions = reminder_actions();
  ASSERT_EQ(actions.size(), 1u) << "only the new one waits";
  EXPECT_EQ(actions[0]["payload"]["balanceCents"], 10000);

  // Ignored by the owner: the second comes on its own day, not before.
  ASSERT_EQ(service.post("/actions/" + actions[0]["id"].get<std::string>() + "/reject", json::object(), owner).status,
            204);
  EXPECT_EQ(reminders_of(invoice)[1]["status"], "IGNOREE");
  // Noon UTC falls on the same date in Paris in winter and in summer time, so from here on the day
  // alone decides. The clocks change on 29 March 2026.
  move_to("2026-03-28T12:00:00.000Z");
  EXPECT_EQ(reminder_actions().size(), 0u);
  move_to("2026-03-29T12:00:00.000Z");
  actions = reminder_actions();
  ASSERT_EQ(actions.size(), 1u);
  EXPECT_EQ(actions[0]["payload"]["step"], 2);

  // Stopped: the waiting one is set aside and none comes after.
  sign_in_again();
  ASSERT_EQ(put_json(service, "/invoices/" + id_of(invoice) + "/reminders", {{"stopped", true}}, owner).status, 204);
  EXPECT_EQ(read(invoice).body["remindersStopped"], true);
  EXPECT_EQ(reminders_of(invoice).back()["status"], "ECARTEE");
  // One day past the third date, 13 April: a reminder would have shown by now if the stop did not
  // hold.
  move_to("2026-04-14T12:00:00.000Z");
  sign_in_again();
  EXPECT_EQ(reminder_actions().size(), 0u);

  // Resumed: the reminder due is prepared again; once paid, none.
  ASSERT_EQ(put_json(service, "/invoices/" + id_of(invoice) + "/reminders", {{"stopped", false}}, owner).status, 204);
  actions = reminder_actions();
  ASSERT_EQ(actions.size(), 1u);
  // The day of the third reminder has passed too, but the second was set aside without being sent,
  // so it is the second that returns, and alone.
  EXPECT_EQ(actions[0]["payload"]["step"], 2) << "one after the other";
  // The 10000 still owed after the earlier 2000 brings the balance to zero, which sets the waiting
  // reminder aside.
  ASSERT_EQ(pay(invoice, 10000).status, 200);
  EXPECT_EQ(reminder_actions().size(), 0u);
  EXPECT_EQ(reminders_of(invoice).back()["status"], "ECARTEE");
  move_to("2026-05-30T12:00:00.000Z");
  sign_in_again();
  EXPECT_EQ(reminder_actions().size(), 0u);
}

// Three invoices fall due on the same day: one client has an address, one has none, and the third
// has none either but its invoice is credited in full. Only the second may be listed, since
// nothing is left to claim on the third.
TEST_F(FollowUp, RemindersWaitingForAnAddressAreListed) {
  const json with_address = invoice_of({{"email", "durand@exemple.fr"}}, 0);
  const json without = invoice_of({{"name", "M. Sansmail"}}, 0);
  const json cancelled = invoice_of({{"name", "M. Annulé"}}, 0);
  ASSERT_EQ(credit(cancelled, {{"mode", "TOUT"}}).status, 200);
  EXPECT_EQ(service.get("/reminders/missing-email", owner).body["items"].size(), 0u) << "none due yet";

  // Eight days after the due date, so the first reminder, due on the 21st, is wanted.
  move_to("2026-03-22T12:00:00.000Z");
  const json items = service.get("/reminders/missing-email", owner).body["items"];
  ASSERT_EQ(items.size(), 1u) << items.dump();
  // Compares the whole object: a field added to the answer would fail here as well as a wrong
  // value.
  EXPECT_EQ(items[0],
            json({{"invoiceId", without["id"]}, {"number", without["number"]}, {"clientId", without["client"]["id"]}}));
  EXPECT_EQ(reminder_actions().size(), 1u) << "only the client with an address gets one";

  // Given an address, the client gets the reminder at the next pass.
  json client = without["client"];
  // The client as read from the invoice is sent back as the update, without these three fields,
  // which are not part of what the form submits.
  for (const char* k : {"id", "archived", "anonymizedAt"}) client.erase(k);
  client["email"] = "sansmail@exemple.fr";
  ASSERT_EQ(put_json(service, "/clients/" + without["client"]["id"].get<std::string>(), client, owner).status, 200);
  service.advance_clock_ms(1000);
  EXPECT_EQ(service.get("/reminders/missing-email", owner).body["items"].size(), 0u);
  // The reminder prepared earlier for the other client is still waiting, and the new one joins it.
  EXPECT_EQ(reminder_actions().size(), 2u);
}

// Both reminders are approved, then one invoice is paid before they leave. Approval alone must not
// send a reminder: its figures have to hold at the moment of sending.
TEST_F(FollowUp, AnApprovedReminderLeavesWithTheInvoiceUnlessItsFiguresChanged) {
  const json sent = invoice_of({{"email", "durand@exemple.fr"}}, 0);
  const json changed = invoice_of({{"name", "M. Martin"}, {"email", "martin@exemple.fr"}}, 0);
  move_to("2026-03-22T12:00:00.000Z");
  sign_in_again();
  const json actions = reminder_actions();
  ASSERT_EQ(actions.size(), 2u);
  // Approving sends back the hash listed with the action, which ties the approval to the payload
  // that was shown.
  for (const auto& a : actions)
    ASSERT_EQ(service
                  .post("/actions/" + a["id"].get<std::string>() + "/approve", {{"payloadSha256", a["payloadSha256"]}},
                        owner)
                  .status,
              200);
  // Paid within the approval's delay: the reminder holds figures no longer true.
  ASSERT_EQ(pay(changed, 12000).status, 200);
  // The payment above must come before this: the nine seconds outlast the approval's delay, and
  // the run that follows sends what is ready.
  service.advance_clock_ms(9000);
  service.post("/_test/actions/run", json::object());

  const Answer mail = service.get("/_test/mail/last?to=durand@exemple.fr");
  ASSERT_EQ(mail.status, 200);
  ASSERT_EQ(mail.body["attachments"].size(), 1u);
  EXPECT_EQ(mail.body["attachments"][0]["name"], "Facture-" + sent["number"].get<std::string>() + ".pdf");
  EXPECT_EQ(reminders_of(sent)[0]["status"], "ENVOYEE");
  EXPECT_EQ(service.get("/_test/mail/last?to=martin@exemple.fr").status, 404) << "nothing left to the one who paid";
  EXPECT_EQ(reminders_of(changed)[0]["status"], "ECARTEE") << "set aside, even once approved";
}

// Follows one e-mail from the proposed draft through preparation, approval and sending, then tries
// the other kinds of record. Preparing sends nothing: the message leaves once it is approved and
// its delay has run out.
TEST_F(FollowUp, InvoiceEmailLeavesWithItsPdfAfterApproval) {
  const json invoice = invoice_of({{"name", "Martine Lefèvre"}, {"email", "martine@exemple.fr"}});
  const std::string number = invoice["number"];
  const Answer draft = service.get("/invoices/" + id_of(invoice) + "/email-draft", owner);
  ASSERT_EQ(draft.status, 200) << draft.body.dump();
  EXPECT_EQ(draft.body["invoiceNumber"], number);
  EXPECT_EQ(draft.body["to"], "martine@exemple.fr");
  EXPECT_EQ(draft.body["toName"], "Martine Lefèvre");
  EXPECT_EQ(draft.body["totalTtcCents"], 12000);
  EXPECT_EQ(draft.body["attachmentName"], "Facture-" + number + ".pdf");
  EXPECT_NE(draft.body["text"].get<std::string>().find("120,00 € TTC"), std::string::npos);

  // Returns the answer unchecked, as it is also used for requests that must be refused.
  const auto prepare = [&](const json& record, const std::string& to, bool save) {
    return service.post(
        "/invoices/" + id_of(record) + "/email",
        {{"to", to}, {"subject", "Votre facture"}, {"text", "Bonjour,\nci-jointe."}, {"saveEmailOnClient", save}},
        owner);
  };
  // Deliberately not the client's own address: the check on the client further down can pass only
  // if this one was saved.
  const Answer prepared = prepare(invoice, "compta@exemple.fr", true);
  ASSERT_EQ(prepared.status, 200) << prepared.body.dump();
  const json action = service.get("/actions/" + prepared.body["actionId"].get<std::string>(), owner).body;
  EXPECT_EQ(action["kind"], "INVOICE_EMAIL");
  EXPECT_EQ(action["payload"]["invoiceNumber"], number);
  ASSERT_EQ(service
                .post("/actions/" + prepared.body["actionId"].get<std::string>() + "/approve",
                      {{"payloadSha256", prepared.body["payloadSha256"]}}, owner)
                .status,
            200);
  // Asked before the clock moves, while the approved message has not left yet: a second e-mail for
  // the same invoice is refused in the meantime.
  EXPECT_EQ(prepare(invoice, "autre@exemple.fr", false).body["error"], "ENVOI_EN_COURS");
  service.advance_clock_ms(9000);
  service.post("/_test/actions/run", json::object());

  const Answer mail = service.get("/_test/mail/last?to=compta@exemple.fr");
  ASSERT_EQ(mail.status, 200);
  ASSERT_EQ(mail.body["attachments"].size(), 1u);
  EXPECT_EQ(mail.body["attachments"][0]["name"], "Facture-" + number + ".pdf");
  // The file that left is, byte for byte, the one whose hash stood in the approved payload.
  EXPECT_EQ(mail.body["attachments"][0]["sha256"], action["payload"]["pdfSha256"]);
  const json after = read(invoice).body;
  EXPECT_EQ(after["lastEmail"]["to"], "compta@exemple.fr");
  EXPECT_TRUE(after["lastEmail"]["at"].is_string());
  EXPECT_EQ(after["client"]["email"], "compta@exemple.fr") << "the address was to be saved on the client";

  // A credit note is sent as "Avoir-…"; a draft is not sent at all.
  const json credit_note = credit(invoice, {{"mode", "TOUT"}}).body;
  EXPECT_EQ(service.get("/invoices/" + id_of(credit_note) + "/email-draft", owner).body["attachmentName"],
            "Avoir-" + credit_note["number"].get<std::string>() + ".pdf");
  // The credit note can be prepared although its invoice has already been e-mailed: it is a record
  // of its own.
  EXPECT_EQ(prepare(credit_note, "compta@exemple.fr", false).status, 200);
  const json draft_invoice = create(invoice_body(client(), json::array())).body;
  EXPECT_EQ(service.get("/invoices/" + id_of(draft_invoice) + "/email-draft", owner).body["error"], "PAS_ENVOYABLE");
  EXPECT_EQ(prepare(draft_invoice, "compta@exemple.fr", false).body["error"], "PAS_ENVOYABLE");
}

TEST_F(FollowUp, TheClientSheetShowsItsInvoicesAndKeepsAClientWhoOwes) {
  const json invoice = invoice_of({{"name", "Mme Martin"}});
  const std::string client_id = invoice["client"]["id"];
  // Passing the id instead of a new client puts both invoices on the same sheet.
  const json second = issued(invoice_body(client_id, json::array({line("Dépose", 500, 10000)})));  // 60,00 € TTC
  ASSERT_EQ(credit(second,
                   {{"mode", "LIGNES"},
                    {"lines", {{{"lineId", second["lines"][0]["id"]}, {"qtyMilli", 250}, {"backToStock", false}}}}})
                .status,
            200);  // 30,00 € taken back
  ASSERT_EQ(pay(invoice, 2000).status, 200);

  const json overview = service.get("/clients/" + client_id + "/overview", owner).body;
  // Invoiced is net of the credit note: 12000 + 6000 - 3000 = 15000. Due also takes off the
  // payment: (12000 - 2000) + (6000 - 3000) = 13000, over two invoices.
  EXPECT_EQ(overview["totals"], json({{"year", 2026}, {"invoicedCents", 15000}, {"dueCents", 13000}, {"dueCount", 2}}));
  json section;
  for (const auto& s : overview["sections"])
    if (s["key"] == "INVOICES") section = s;
  // Stays null if no section has this key, so the check stops the test before the lines are read.
  ASSERT_TRUE(section.is_object()) << overview.dump();
  EXPECT_EQ(section["count"], 3);  // two invoices and the credit note
  EXPECT_EQ(section["lines"][0]["kind"], "FACTURE") << "the latest change first: the paid invoice";
  EXPECT_EQ(section["lines"][0]["state"], "A_PAYER");
  // The line shows the invoice's full amount, not the 10000 still owed.
  EXPECT_EQ(section["lines"][0]["amountCents"], 12000);

  // The client list has to give the same due figures as the sheet.
  const json listed = service.get("/clients?summary=1", owner).body;
  for (const auto& s : listed["summaries"])
    if (s["clientId"] == client_id) {
      EXPECT_EQ(s["dueCount"], 2);
      EXPECT_EQ(s["dueCents"], 13000);
      EXPECT_TRUE(s["lastActivityAt"].is_string());
    }

  const std::string anonymize = "/clients/" + client_id + "/anonymize";
  EXPECT_EQ(service.post(anonymize, json::object(), owner).body["error"], "FACTURE_EN_COURS");
  // These two payments are exactly what remained, 10000 and 3000; with less, one invoice would
  // still be owed and the request below would be refused again.
  ASSERT_EQ(pay(invoice, 10000).status, 200);
  ASSERT_EQ(pay(second, 3000).status, 200);
  EXPECT_EQ(service.post(anonymize, json::object(), owner).status, 204) << "nothing left to pay";
}

}  // namespace
