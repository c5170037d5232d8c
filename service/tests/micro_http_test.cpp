// The micro-enterprise's books against the running binary, the clock moved by the test hook: the
// receipts book and its refusals, payments entering and leaving it, the declaration figures of a
// period, notes of declaration, the thresholds on each side of their limits, and the book's files.
#include <SQLiteCpp/SQLiteCpp.h>

#include <fstream>

#include "invoices_http.h"

using nlohmann::json;
using pelmar::testing::Answer;

namespace {

// A micro-entrepreneur in craft services (21,20 % of contributions, 0,30 % of training), declaring
// each quarter, or the same charging VAT.
json micro_answers(const std::string& charges_vat, const std::string& rhythm = "TRIMESTRIELLE") {
  // Starts from the shared answers and overwrites two of them, so a test that needs more, such as
  // a second activity, can change further keys before it sends them.
  auto a = pelmar::testing::tax_answers("NO");
  a["chargesVat"] = charges_vat;
  a["declarationPeriod"] = rhythm;
  return a;
}

// Builds a complete receipt body: the optional keys are present as null rather than left out. The
// entries of changes replace whole top-level values, so a test names just what differs from a cash
// receipt for services, for example {"vatBp", 2000}.
json receipt(const std::string& on, long long cents, const json& changes = json::object()) {
  json body = {{"kind", "RECETTE"},    {"receivedOn", on},     {"amountCents", cents},
               {"method", "ESPECES"},  {"nature", "SERVICE"},  {"clientLabel", nullptr},
               {"invoiceId", nullptr}, {"reference", nullptr}, {"vatBp", nullptr}};
  body.update(changes);
  return body;
}

// Adds to the invoicing fixture a company set up as a micro-enterprise and short calls to its
// book. The calls that may be refused, add and cancel, hand back the raw answer. Those that read,
// book, view and gauges, expect a 200 themselves and return the part the tests compare.
class MicroBooks : public pelmar::testing::Invoicing {
 protected:
  // Takes the company through the two steps of its tax settings: the preview returns the rates for
  // the answers, and the confirmation sends the same answers back with those rates. An ASSERT here
  // leaves only this function, so after a failed setup the test body still goes on and reports
  // further failures.
  void micro(const std::string& charges_vat = "NO", const std::string& rhythm = "TRIMESTRIELLE") {
    pelmar::testing::save_identity(service, owner, pelmar::testing::sole_trader_identity());
    const auto answers = micro_answers(charges_vat, rhythm);
    const Answer preview = service.post("/company/tax-settings/preview", answers, owner);
    ASSERT_EQ(preview.status, 200) << preview.body.dump();
    const Answer confirmed =
        service.post("/company/tax-settings", {{"answers", answers}, {"rates", preview.body["rates"]}}, owner);
    ASSERT_EQ(confirmed.status, 204) << confirmed.body.dump();
    put_json(service, "/company/signature", {{"imagePngBase64", pelmar::testing::kSignaturePng}, {"source", "DRAWN"}},
             owner);
  }
  // Does not check the status, because the same call serves accepted receipts (204) and refused
  // ones, whose code is in the body's error.
  Answer add(const json& body) const { return service.post("/micro/receipts", body, owner); }
  Answer cancel(const std::string& id) const {
    return service.post("/micro/receipts/" + id + "/cancel", json::object(), owner);
  }
  // Uses EXPECT, since an ASSERT cannot be used in a function that returns a value: on a failure
  // the body comes back anyway. The default year is the one the test clock stands in.
  json book(int year = 2026) const {
    const Answer a = service.get("/micro/receipts?year=" + std::to_string(year), owner);
    EXPECT_EQ(a.status, 200) << a.body.dump();
    return a.body;
  }
  // An empty period leaves the parameter out, and the service then answers for the period that
  // holds the current day. Otherwise the period is named by its first day.
  json view(const std::string& period = "") const {
    const Answer a = service.get("/micro/declaration" + (period.empty() ? "" : "?period=" + period), owner);
    EXPECT_EQ(a.status, 200) << a.body.dump();
    return a.body;
  }
  json gauges() const {
    const Answer a = service.get("/micro/thresholds", owner);
    EXPECT_EQ(a.status, 200) << a.body.dump();
    return a.body["gauges"];
  }
  // Goes through a plain HTTP client because the body is a file and not JSON. With no response at
  // all the failure shows status 0 and the result is an empty string, so the caller's searches
  // fail instead of reading a missing response.
  std::string file(const std::string& path, int expected = 200) const {
    httplib::Client c("127.0.0.1", service.port());
    auto res = c.Get(path.c_str(), {{"Authorization", "Bearer " + owner}});
    EXPECT_TRUE(res && res->status == expected) << path << " " << (res ? res->status : 0);
    return res ? res->body : "";
  }
};

// One accepted receipt and three refusals go to the same book. The count after the loop relies on
// the first case being the one that is written: a refusal that still left a row would make it more
// than one.
TEST_F(MicroBooks, ReceiptsFollowTheirRules) {
  micro();
  struct Case {
    const char* about;
    json body;
    int status;
    const char* code;
  } cases[] = {
      {"today", receipt(pelmar::testing::kTestToday, 1000), 204, nullptr},
      {"tomorrow", receipt("2026-03-15", 1000), 409, "DATE_FUTURE"},
      {"a rate without VAT", receipt(pelmar::testing::kTestToday, 1000, {{"vatBp", 2000}}), 409, "TAUX_INTERDIT"},
      {"a refund of an unknown invoice",
       receipt(pelmar::testing::kTestToday, 1000,
               {{"kind", "REMBOURSEMENT"}, {"invoiceId", "5e0f2a3c-1b7d-4e8a-9c6f-000000000009"}}),
       404, "FACTURE_INTROUVABLE"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.about);
    const Answer a = add(c.body);
    EXPECT_EQ(a.status, c.status) << a.body.dump();
    // A null code marks the accepted case, whose answer has no error to compare.
    if (c.code) EXPECT_EQ(a.body["error"], c.code);
  }
  EXPECT_EQ(book()["rows"].size(), 1u);
}

// With VAT charged, the rate goes from optional to required, and it must be one the company
// confirmed: null and 1999 are refused, 2000 (20 %) enters the book. That leaves a single row, so
// row 0 below is the accepted receipt.
TEST_F(MicroBooks, ReceiptsOfACompanyChargingVatNameAConfirmedRate) {
  micro("YES");
  struct Case {
    json rate;
    int status;
    const char* code;
  } cases[] = {{nullptr, 409, "TAUX_REQUIS"}, {1999, 409, "TAUX_NON_CONFIRME"}, {2000, 204, nullptr}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.rate.dump());
    const Answer a = add(receipt(pelmar::testing::kTestToday, 12'001, {{"vatBp", c.rate}}));
    EXPECT_EQ(a.status, c.status) << a.body.dump();
    if (c.code) EXPECT_EQ(a.body["error"], c.code);
  }
  // 12 001 / 1,2 = 10 000,83 cents: the turnover counts the amount without VAT, rounded half up.
  const auto row = book()["rows"][0];
  // The row keeps both figures: the cash received, 12 001, and the base of 10 001 that goes to its
  // nature. The nature not concerned is present with 0 rather than missing.
  EXPECT_EQ(row["amountCents"], 12'001);
  EXPECT_EQ(row["baseCents"], 10'001);
  EXPECT_EQ(row["byNature"], json({{"BIEN", 0}, {"SERVICE", 10'001}}));
}

// Runs the cases of the contract file against the service, so the rules written there and the
// binary's answers cannot drift apart unnoticed. Each case is either an issue, expected as a 400,
// or a body that must be accepted.
TEST_F(MicroBooks, ReceiptsFollowTheSharedCases) {
  micro();
  std::ifstream in(std::string(PELMAR_CONTRACTS_DIR) + "/receipt_inputs.json");
  const auto table = json::parse(in).at("receipt");
  for (const auto& c : table.at("cases")) {
    SCOPED_TRACE(c.at("about").get<std::string>());
    // Each case starts again from a fresh copy of the base, so no change of one case reaches the
    // next. Keys are set first and removed after, and an erased key is absent from the body, which
    // is not the same input as a null.
    json body = table.at("base");
    // Both parts are optional in a case. The defaults, an empty object and an empty array, make
    // the two loops do nothing.
    const json set = c.value("set", json::object()), unset = c.value("unset", json::array());
    for (const auto& [key, value] : set.items()) body[key] = value;
    for (const auto& key : unset) body.erase(key.get<std::string>());
    const Answer a = add(body);
    if (c.contains("issue")) {
      ASSERT_EQ(a.status, 400) << a.body.dump();
      // Compares just the first issue, as a whole, so both its path and its message have to match
      // the contract.
      EXPECT_EQ(a.body["issues"][0], c["issue"]) << a.body.dump();
    } else {
      EXPECT_EQ(a.status, 204) << a.body.dump();
    }
  }
  // What the normalisation leaves of an emptied text is no text at all.
  bool emptied = false;
  // Kept in a variable of its own because the loop needs it to last: book() returns a temporary,
  // and a reference into it would dangle while the loop runs.
  const auto rows = book()["rows"];
  // Looks for a row that has a reference but no client label. One is enough, as the accepted cases
  // share this book and their position in it depends on the contract file.
  for (const auto& row : rows) emptied = emptied || (row["clientLabel"].is_null() && !row["reference"].is_null());
  EXPECT_TRUE(emptied);
}

// Follows one payment through the book: it enters as a row, a refund is held against it, and both
// are then cancelled. The order matters, because the payment cannot be cancelled while a refund
// that rests on it still stands.
TEST_F(MicroBooks, PaymentsEnterTheBookAndRefundsHoldTheirCancellation) {
  micro();
  const auto invoice = issued(invoice_body(client(), json::array({line("Pose", 2000, 25'000)})));
  const std::string invoice_id = invoice["id"];
  const Answer paid =
      service.post("/invoices/" + invoice_id + "/payments",
                   {{"paidOn", pelmar::testing::kTestToday}, {"method", "CHEQUE"}, {"amountCents", 30'000}}, owner);
  ASSERT_EQ(paid.status, 200) << paid.body.dump();
  // The answer to a payment is the whole invoice, with the new payment last in its list. This id
  // belongs to the payment and differs in use from the id of its row in the book.
  const std::string payment_id = paid.body["payments"].back()["id"];
  auto rows = book()["rows"];
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0]["source"], "PAIEMENT");
  EXPECT_EQ(rows[0]["invoiceNumber"], invoice["number"]);
  EXPECT_EQ(rows[0]["clientLabel"], "Mme Durand");
  EXPECT_EQ(rows[0]["byNature"]["SERVICE"], 30'000);
  EXPECT_FALSE(rows[0]["cancellable"]);
  // A row that comes from a payment is refused by the book's own cancellation. It is undone
  // through the invoice, with cancel_payment below, which keeps the invoice and the book in step.
  EXPECT_EQ(cancel(rows[0]["id"]).body["error"], "ECRITURE_NON_ANNULABLE");

  // The amount is sent as a positive number, and the kind gives it its direction: the book shows
  // the refund of 10 000 as -10 000.
  const auto refund = [&](long long cents) {
    return add(receipt(pelmar::testing::kTestToday, cents, {{"kind", "REMBOURSEMENT"}, {"invoiceId", invoice_id}}));
  };
  // One cent more than the 30 000 received on the invoice.
  EXPECT_EQ(refund(30'001).body["error"], "REMBOURSEMENT_TROP_GRAND");
  ASSERT_EQ(refund(10'000).status, 204);
  // Earlier refunds count against the limit: 30 000 received less 10 000 refunded leaves 20 000,
  // so 20 001 is one cent too many.
  EXPECT_EQ(refund(20'001).body["error"], "REMBOURSEMENT_TROP_GRAND");
  const auto cancel_payment = [&] {
    return service.post("/invoices/" + invoice_id + "/payments/" + payment_id + "/cancel", json::object(), owner);
  };
  EXPECT_EQ(cancel_payment().body["error"], "REMBOURSEMENT_A_ANNULER");
  EXPECT_EQ(book()["rows"].size(), 2u) << "the refused cancellation left the book as it was";

  const std::string refund_id = book()["rows"][1]["id"];
  EXPECT_EQ(book()["rows"][1]["amountCents"], -10'000);
  ASSERT_EQ(cancel(refund_id).status, 204);
  EXPECT_EQ(cancel(refund_id).body["error"], "DEJA_ANNULEE");
  ASSERT_EQ(cancel_payment().status, 200);
  // A cancellation removes nothing: it adds a row of the opposite amount that names the row it
  // cancels in cancelsId. The four rows are 30 000, -10 000, 10 000 and -30 000, which bring the
  // total to 0.
  rows = book()["rows"];
  ASSERT_EQ(rows.size(), 4u);
  EXPECT_EQ(rows[2]["cancelsId"], refund_id);
  EXPECT_EQ(rows[2]["amountCents"], 10'000);
  EXPECT_EQ(rows[3]["cancelsId"], rows[0]["id"]);
  EXPECT_EQ(book()["total"]["amountCents"], 0);
}

// Makes an older database out of a current one and starts a second process on it. The payments are
// still known to the invoices, and the upgrade has to write them into the new book, leaving out
// the one that was cancelled.
TEST_F(MicroBooks, PaymentsOfADatabaseFromBeforeTheBookEnterIt) {
  micro();
  const auto invoice = issued(invoice_body(client(), json::array({line("Pose", 1000, 8'000)})));
  const std::string path = "/invoices/" + invoice["id"].get<std::string>() + "/payments";
  const auto pay = [&](long long cents) {
    return service.post(path, {{"paidOn", "2026-03-02"}, {"method", "VIREMENT"}, {"amountCents", cents}}, owner).body;
  };
  pay(3'000);
  const std::string cancelled = pay(1'000)["payments"].back()["id"];
  ASSERT_EQ(service.post(path + "/" + cancelled + "/cancel", json::object(), owner).status, 200);
  // The first process has to be gone before its database file is altered and then opened by
  // another process. The connection below is closed at the end of its block, before that start,
  // for the same reason.
  service.stop();
  {
    // The schema of the version before the book (15): none of its tables, its migration and those
    // after it still to run.
    SQLite::Database db(service.data_dir() + "/pelmar.db", SQLite::OPEN_READWRITE);
    // The tables and the version number go together. With the number alone put back, the
    // migrations would meet tables that are already there, and with the tables alone dropped, the
    // database would still pass for up to date.
    for (const char* table : {"ledger_entries", "micro_declarations", "vat_periods"})
      db.exec(std::string("DROP TABLE ") + table);
    db.exec("PRAGMA user_version = 15");
  }
  const pelmar::testing::ServiceProcess upgraded({"--test-hooks"}, service.data_dir());
  // The hook's clock belongs to the process, so the new one needs its own setting before the book
  // of 2026 is read.
  upgraded.post("/_test/clock", {{"now", pelmar::testing::kTestNow}});
  const auto rows = upgraded.get("/micro/receipts?year=2026", owner).body["rows"];
  // Of the payments of 3 000 and 1 000, the second was cancelled before the upgrade. It gives
  // neither a row nor a pair of rows that offset each other.
  ASSERT_EQ(rows.size(), 1u) << rows.dump();
  EXPECT_EQ(rows[0]["amountCents"], 3'000);
  EXPECT_EQ(rows[0]["source"], "PAIEMENT");
  EXPECT_EQ(rows[0]["invoiceNumber"], invoice["number"]);
}

// Places receipts on both sides of each end of the quarter. The clock is moved past 1 April first,
// as a receipt dated after the current day is refused.
TEST_F(MicroBooks, AQuarterCountsItsBoundaryDaysAtTheRatesOfEachDay) {
  micro();
  set_clock("2026-04-15T08:00:00.000Z");
  sign_in_again();
  // Only the two middle receipts fall in the quarter, on its first and last days: 100 000 + 23 457
  // = 123 457. The other two are one day outside, and either of them counted by mistake would
  // change the sum.
  for (const auto& [on, cents] : std::vector<std::pair<std::string, long long>>{{"2025-12-31", 50'000},
                                                                                {"2026-01-01", 100'000},
                                                                                {"2026-03-31", 23'457},
                                                                                {"2026-04-01", 70'000}})
    ASSERT_EQ(add(receipt(on, cents)).status, 204);
  const auto q1 = view("2026-01-01");
  EXPECT_EQ(q1["period"], json({{"start", "2026-01-01"}, {"end", "2026-03-31"}, {"dueOn", "2026-04-30"}}));
  EXPECT_TRUE(q1["ended"]);
  EXPECT_FALSE(q1["firstDelay"]);
  const auto& f = q1["figures"];
  EXPECT_EQ(f["caByActivity"], json::parse(R"([{"activity":"SERVICES_BIC","exactCents":123457,"roundedEuros":1235}])"));
  // 1 234,57 € × 21,20 % = 261,73 €; × 0,30 % = 3,70 €.
  ASSERT_EQ(f["contributions"].size(), 2u) << f.dump();
  EXPECT_EQ(f["contributions"][0], json::parse(R"({"kind":"URSSAF_MICRO","activity":"SERVICES_BIC","rateBp":2120,
             "baseCents":123457,"amountCents":26173,"roundedEuros":262})"));
  EXPECT_EQ(f["contributions"][1], json::parse(R"({"kind":"CFP_MICRO","activity":"ARTISAN","rateBp":30,
             "baseCents":123457,"amountCents":370,"roundedEuros":4})"));
  // 26 173 + 370 = 26 543 cents. The total in euros is rounded from that sum, 265,43 € to 265, and
  // not added up from the rounded lines, which would give 262 + 4 = 266.
  EXPECT_EQ(f["totalCents"], 26'543);
  EXPECT_EQ(f["totalEuros"], 265);

  // The table holds no rate before 2026: the quarter before names its first day.
  EXPECT_EQ(
      view("2025-10-01")["figures"],
      json(
          {{"error", "TAUX_MANQUANT"}, {"tax", "URSSAF_MICRO"}, {"activity", "SERVICES_BIC"}, {"date", "2025-10-01"}}));
  // With no period named, the quarter that is still running is shown with its figures so far: the
  // 70 000 of 1 April and nothing of the first quarter.
  const auto current = view();
  EXPECT_EQ(current["period"]["start"], "2026-04-01");
  EXPECT_FALSE(current["ended"]);
  EXPECT_EQ(current["figures"]["caByActivity"][0]["exactCents"], 70'000);
  // A period must be named by a first day that fits the company's rhythm. 1 February starts no
  // quarter, so it is refused here, while a company declaring each month may ask for it.
  EXPECT_EQ(service.get("/micro/declaration?period=2026-02-01", owner).status, 400);
}

TEST_F(MicroBooks, AMixedActivityDeclaresEachNatureUnderItsActivity) {
  // Goods and craft services, the income tax paid with the contributions.
  auto answers = micro_answers("NO");
  // The settings are posted step by step here because micro() takes just the VAT answer and the
  // rhythm, and these keys must be in place before the preview gives its rates.
  answers["microActivity"] = "VENTE";
  answers["secondMicroActivity"] = "SERVICES_BIC";
  answers["cfpCategory"] = "COMMERCANT";
  answers["vlOption"] = true;
  pelmar::testing::save_identity(service, owner, pelmar::testing::sole_trader_identity());
  const Answer preview = service.post("/company/tax-settings/preview", answers, owner);
  ASSERT_EQ(
      service.post("/company/tax-settings", {{"answers", answers}, {"rates", preview.body["rates"]}}, owner).status,
      204);
  put_json(service, "/company/signature", {{"imagePngBase64", pelmar::testing::kSignaturePng}, {"source", "DRAWN"}},
           owner);
  // An invoice of 300,00 € of goods and 100,00 € of work, paid half: 150,00 € and 50,00 €.
  const auto article_id = article("Robinet", 30'000, "5");
  const auto invoice = issued(invoice_body(client(), json::array({line("Robinet", 1000, 30'000, "NORMAL", article_id),
                                                                  line("Pose", 1000, 10'000)})));
  ASSERT_EQ(service
                .post("/invoices/" + invoice["id"].get<std::string>() + "/payments",
                      {{"paidOn", "2026-02-02"}, {"method", "VIREMENT"}, {"amountCents", 20'000}}, owner)
                .status,
            200);
  // A manual receipt carries one nature. Its 1 001 cents of goods join the 15 000 of the payment,
  // which gives the 16 001 expected for VENTE below.
  ASSERT_EQ(add(receipt("2026-02-03", 1'001, {{"nature", "BIEN"}})).status, 204);
  const auto row = book()["rows"][0];
  EXPECT_EQ(row["byNature"], json({{"BIEN", 15'000}, {"SERVICE", 5'000}}));
  // The payment covers both natures, so the row names none and byNature alone holds the split.
  EXPECT_TRUE(row["nature"].is_null());

  set_clock("2026-04-02T08:00:00.000Z");
  sign_in_again();
  const auto f = view("2026-01-01")["figures"];
  EXPECT_EQ(f["caByActivity"], json::parse(R"([{"activity":"VENTE","exactCents":16001,"roundedEuros":160},
                                               {"activity":"SERVICES_BIC","exactCents":5000,"roundedEuros":50}])"));
  // Flattens each contribution to one text of kind, activity, rate and amount. Comparing the two
  // lists then also checks the number of lines and their order.
  std::vector<std::string> kinds;
  for (const auto& c : f["contributions"])
    kinds.push_back(c["kind"].get<std::string>() + " " + c["activity"].get<std::string>() + " " +
                    std::to_string(c["rateBp"].get<int>()) + " " + std::to_string(c["amountCents"].get<long long>()));
  // 160,01 € × 12,30 % = 19,68 €; 50,00 € × 21,20 % = 10,60 €; 210,01 € × 0,10 % = 0,21 €;
  // 160,01 € × 1 % = 1,60 €; 50,00 € × 1,70 % = 0,85 €.
  EXPECT_EQ(kinds, (std::vector<std::string>{"URSSAF_MICRO VENTE 1230 1968", "URSSAF_MICRO SERVICES_BIC 2120 1060",
                                             "CFP_MICRO COMMERCANT 10 21", "VL_MICRO VENTE 100 160",
                                             "VL_MICRO SERVICES_BIC 170 85"}));
  // The total adds the amounts already rounded to the cent: 3 294 cents.
  EXPECT_EQ(f["totalCents"], 1'968 + 1'060 + 21 + 160 + 85);
}

TEST_F(MicroBooks, AMonthIsItsOwnPeriod) {
  micro("NO", "MENSUELLE");
  // The due date is the last day of the month after the period, 31 March for February, just as the
  // first quarter is due on 30 April. The first days of months are accepted here because the
  // rhythm is monthly.
  EXPECT_EQ(view("2026-02-01")["period"],
            json({{"start", "2026-02-01"}, {"end", "2026-02-28"}, {"dueOn", "2026-03-31"}}));
  EXPECT_EQ(view()["period"]["start"], "2026-03-01");
}

// Goes through the life of a declaration: refused while the quarter runs, listed as undeclared
// once it has ended, noted once, then compared with a book that went on changing.
TEST_F(MicroBooks, ADeclarationKeepsItsFiguresAndTellsWhenTheBookChanged) {
  micro();
  // 1 000,49 € lies just under the half euro and is declared as 1 000 €. The 50,00 € added later
  // make 1 050,49 €, hence 1 050 €.
  ASSERT_EQ(add(receipt("2026-02-10", 100'049)).status, 204);
  EXPECT_EQ(service.post("/micro/declarations", {{"periodStart", "2026-01-01"}}, owner).body["error"],
            "PERIODE_NON_TERMINEE");
  // A period that is still running is not yet something to declare, even with a receipt in it.
  EXPECT_TRUE(view()["undeclared"].empty());
  set_clock("2026-04-02T08:00:00.000Z");
  sign_in_again();
  EXPECT_EQ(view()["undeclared"], json::parse(R"([{"start":"2026-01-01","end":"2026-03-31","dueOn":"2026-04-30"}])"));
  ASSERT_EQ(service.post("/micro/declarations", {{"periodStart", "2026-01-01"}}, owner).status, 204);
  EXPECT_EQ(service.post("/micro/declarations", {{"periodStart", "2026-01-01"}}, owner).body["error"], "DEJA_DECLAREE");
  auto q1 = view("2026-01-01");
  EXPECT_EQ(q1["declared"]["declaredOn"], "2026-04-02");
  EXPECT_FALSE(q1["changedSinceDeclared"]);
  EXPECT_TRUE(view()["undeclared"].empty());

  // A period already declared still takes receipts. The declaration keeps the figures it was made
  // with, the current figures follow the book, and changedSinceDeclared tells that the two no
  // longer agree.
  ASSERT_EQ(add(receipt("2026-03-31", 5'000)).status, 204);
  q1 = view("2026-01-01");
  EXPECT_TRUE(q1["changedSinceDeclared"]);
  EXPECT_EQ(q1["declared"]["figures"]["caByActivity"][0]["roundedEuros"], 1'000);
  EXPECT_EQ(q1["figures"]["caByActivity"][0]["roundedEuros"], 1'050);
}

// Walks one book up through the limits a step at a time. The steps add up, so their order matters
// and each cumul is the sum of the amounts so far.
TEST_F(MicroBooks, GaugesMoveAtEachSideOfTheServicesLimits) {
  micro();
  // Cash received today: the gauges' figures and levels after each step.
  struct Step {
    long long add;
    long long cumul;
    const char* vat_level;
    long long ratio;
  } steps[] = {
      {3'374'999, 3'374'999, "OK", 8'999},
      {1, 3'375'000, "PROCHE", 9'000},
      {375'000, 3'750'000, "PROCHE", 10'000},
      {1, 3'750'001, "DEPASSE_BASE", 10'000},
      {375'000, 4'125'001, "DEPASSE_MAJORE", 11'000},
  };
  for (const auto& s : steps) {
    SCOPED_TRACE(s.cumul);
    ASSERT_EQ(add(receipt(pelmar::testing::kTestToday, s.add)).status, 204);
    const auto g = gauges();
    ASSERT_EQ(g.size(), 2u);
    EXPECT_EQ(g[0]["family"], "TVA");
    EXPECT_EQ(g[0]["cumulCents"], s.cumul);
    EXPECT_EQ(g[0]["baseLimitCents"], 3'750'000);
    EXPECT_EQ(g[0]["majoreLimitCents"], 4'125'000);
    EXPECT_EQ(g[0]["level"], s.vat_level);
    // The ratio is cut and not rounded: 3 374 999 / 3 750 000 gives 8 999,99 basis points, shown
    // as 8 999. The level PROCHE starts at exactly 9 000 and still holds at the limit itself; one
    // cent more is DEPASSE_BASE although the ratio still reads 10 000.
    EXPECT_EQ(g[0]["ratioBp"], s.ratio);
    EXPECT_EQ(g[1]["family"], "MICRO");
    EXPECT_EQ(g[1]["baseLimitCents"], 8'360'000);
    // The second gauge has its own, higher limit: 4 125 001 at the last step is about half of 8
    // 360 000, so its level stays OK throughout.
    EXPECT_EQ(g[1]["level"], "OK");
  }
  EXPECT_TRUE(gauges()[0]["estimatedOn"].is_null()) << "a limit passed has no estimate";
}

TEST_F(MicroBooks, TheEstimateFollowsThePaceOfTheLastThreeMonths) {
  micro();
  // The pace is taken over 91 days: 910 000 / 91 = 10 000 cents a day. After 284 days the sum is
  // exactly 3 750 000, which is not yet past the limit, so the estimate falls one day later.
  ASSERT_EQ(add(receipt(pelmar::testing::kTestToday, 910'000)).status, 204);
  // 10 000 cents a day: 2 840 000 more cents pass the base limit on the 285th day.
  EXPECT_EQ(gauges()[0]["estimatedOn"], "2026-12-24");
  // 14 June is 92 days after the receipt, one day beyond the window. The pace is then nil and no
  // date can be given, although the year's sum is unchanged.
  set_clock("2026-06-14T08:00:00.000Z");
  sign_in_again();
  EXPECT_TRUE(gauges()[0]["estimatedOn"].is_null()) << "no receipt in the last 91 days";
  EXPECT_EQ(service.get("/micro/thresholds", owner).body["lastYearExceeded"], json::array());
}

TEST_F(MicroBooks, ACompanyChargingVatHasNoFranchiseGauge) {
  micro("YES");
  const auto g = gauges();
  // The gauge keeps its place in the list and says why it has no figures, so the second entry is
  // still the MICRO one.
  EXPECT_EQ(g[0]["unavailable"], "NON_APPLICABLE");
  EXPECT_TRUE(g[1]["unavailable"].is_null());
}

// The two client labels begin with characters that a spreadsheet reads as the start of a formula.
// The export has to turn them into plain text, and also keep its quoting right around the quotes
// inside the first label.
TEST_F(MicroBooks, TheBookDownloadsAsPdfAndSpreadsheet) {
  micro();
  ASSERT_EQ(
      add(receipt("2026-01-05", 12'050, {{"clientLabel", "=HYPERLINK(\"x\")"}, {"reference", "Ticket 7"}})).status,
      204);
  ASSERT_EQ(add(receipt("2026-02-06", 4'000, {{"clientLabel", "-Dupont"}})).status, 204);
  const auto text = pelmar::testing::pdf_text(file("/micro/receipts/export.pdf?year=2026"));
  // The texts cover the heading, the company's identity, a row with its date and amount in French
  // form, and the totals: 120,50 € + 40,00 € = 160,50 € for the quarter.
  for (const char* expected : {"Livre des recettes 2026", "Atelier Dupré", "73282932000074", "05/01/2026", "Ticket 7",
                               "120,50 €", "Janvier 2026", "Total 1er trimestre", "160,50 €"})
    EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text;
  const auto csv = file("/micro/receipts/export.csv?year=2026");
  // The UTF-8 byte order mark, by which spreadsheet programs recognise the encoding and show
  // accented letters correctly.
  EXPECT_EQ(csv.substr(0, 3), "\xEF\xBB\xBF");
  // An apostrophe is put before the label so that it is not run as a formula, the field is
  // enclosed in quotes, and each quote inside it is doubled, as CSV requires.
  EXPECT_NE(csv.find("\"'=HYPERLINK(\"\"x\"\")\""), std::string::npos) << csv;
  EXPECT_NE(csv.find("\"'-Dupont\""), std::string::npos) << csv;
  EXPECT_NE(csv.find(";\"120,50\";"), std::string::npos) << csv;
  // A year without a receipt has no file to give (404), while a request that names no year is
  // itself wrong (400).
  file("/micro/receipts/export.csv?year=2025", 404);
  file("/micro/receipts/export.pdf", 400);
}

TEST_F(MicroBooks, OnlyAMicroEnterpriseHasBooks) {
  ready("YES");
  EXPECT_EQ(service.get("/micro/receipts", owner).body["error"], "PAS_MICRO");
  EXPECT_EQ(service.get("/micro/thresholds", owner).body["error"], "PAS_MICRO");
  // Its VAT rhythm is kept and given back in the onboarding state.
  EXPECT_TRUE(service.get("/onboarding", owner).body["vatPeriodMissing"]);
  // The flag in the onboarding state depends on this setting: it is true before the rhythm is
  // saved and false after, when the state gives the saved value back.
  ASSERT_EQ(put_json(service, "/settings/vat-period", {{"vatPeriod", "MENSUELLE"}}, owner).status, 204);
  const auto state = service.get("/onboarding", owner).body;
  EXPECT_EQ(state["vatPeriod"], "MENSUELLE");
  EXPECT_FALSE(state["vatPeriodMissing"]);
}

TEST_F(MicroBooks, TheVatRhythmBelongsToACompanyChargingVat) {
  // The same request is refused twice for different reasons. Before any tax settings the company
  // has no confirmed rates; once micro() has set it up without VAT, the rhythm has no object. The
  // first check therefore has to come before micro().
  EXPECT_EQ(put_json(service, "/settings/vat-period", {{"vatPeriod", "MENSUELLE"}}, owner).body["error"],
            "TAUX_A_CONFIRMER");
  micro();
  EXPECT_EQ(put_json(service, "/settings/vat-period", {{"vatPeriod", "MENSUELLE"}}, owner).body["error"],
            "FRANCHISE_TVA");
}

}  // namespace
