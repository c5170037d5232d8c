// Issuing on the running binary: yearly numbers without gaps that continue after the counter start,
// taken in order by issues at once and starting again each year; what the owner saw; an issued
// invoice that nothing changes afterwards; the stock that leaves.
#include <algorithm>
#include <thread>

#include "invoices_http.h"

using nlohmann::json;
using pelmar::testing::Answer;
using pelmar::testing::kTestToday;

namespace {

// Each test gets its own fixture and so its own service process, which is why numbers can be
// expected from 0001 in every test. `customer` starts empty: a test sets it before its first call
// to draft(), which puts it in the body as the client id.
class InvoiceIssue : public pelmar::testing::Invoicing {
 protected:
  // One hour (1000 thousandths) at the given price, 50,00 € by default. The status is not checked
  // here, so a refused creation shows up later, when the returned body is issued.
  json draft(long long price_cents = 5000) const {
    return create(invoice_body(customer, json::array({line("Pose", 1000, price_cents)}))).body;
  }
  std::string customer;
};

TEST_F(InvoiceIssue, NumbersFollowTheCounterStartAndStartAgainEachYear) {
  ready();
  customer = client();
  // This has to come before the first issue, since the same call is refused further down once a
  // number is taken. It gives the last number already used, so 41 makes the next one 0042.
  ASSERT_EQ(service.post("/invoice-settings/counter-start", {{"lastNumber", 41}}, owner).status, 200);

  const json first = issue(draft()).body;
  EXPECT_EQ(first["number"], "F-2026-0042");
  EXPECT_EQ(first["status"], "EMISE");
  EXPECT_EQ(first["state"], "A_PAYER");
  EXPECT_EQ(first["issuedOn"], kTestToday);
  EXPECT_EQ(first["dueOn"], "2026-04-13") << "30 days after the issue";
  EXPECT_EQ(first["operationNature"], "SERVICES");
  EXPECT_EQ(first["hasPdf"], true);
  EXPECT_EQ(first["issueBlockers"], json::array());
  // The whole quantity of the line, 1000 thousandths, is still open to a credit note just after
  // the issue.
  EXPECT_EQ(first["lines"][0]["creditableQtyMilli"], 1000);
  EXPECT_EQ(issue(draft()).body["number"], "F-2026-0043");
  EXPECT_EQ(service.post("/invoice-settings/counter-start", {{"lastNumber", 7}}, owner).body["error"],
            "NUMEROTATION_DEJA_COMMENCEE");
  EXPECT_EQ(service.get("/invoice-settings", owner).body["counterStartOpen"], false);
  // Credit notes have numbers of their own.
  EXPECT_EQ(credit(first, {{"mode", "TOUT"}}).body["number"], "A-2026-0001");

  // Just after midnight in Paris on New Year's Day, still 2026 in UTC: a new year of numbers.
  set_clock("2026-12-31T23:30:00.000Z");
  // The clock has jumped more than nine months, past the end of the session, so the old token
  // would no longer do. 23:30 UTC is 00:30 in Paris in winter, hence the 2027 dates below.
  sign_in_again();
  auto undated = invoice_body(customer, json::array({line("Pose", 1000, 5000)}));
  // invoice_body() fills in the test day, so the date is cleared to let the issue supply it.
  undated["operationDate"] = nullptr;
  const json next_year = issued(undated);
  EXPECT_EQ(next_year["number"], "F-2027-0001");
  EXPECT_EQ(next_year["issuedOn"], "2027-01-01");
  EXPECT_EQ(next_year["operationDate"], "2027-01-01") << "an undated invoice is dated by its issue";
  EXPECT_EQ(service.get("/invoice-settings", owner).body["counterStartOpen"], false);
  // This draft still carries 2026-03-14 as its date of work: the year in the number comes from the
  // day of issue, not from the day of the work.
  EXPECT_EQ(issue(draft()).body["number"], "F-2027-0002");

  // Another organisation counts on its own.
  owner = service.owner_token("autre@exemple.fr", "Autre Atelier");
  // The helpers act for whoever `owner` holds, so the new organisation needs its own setup and its
  // own client before it can issue.
  ready();
  customer = client();
  EXPECT_EQ(issue(draft()).body["number"], "F-2027-0001");
}

TEST_F(InvoiceIssue, IssuesAtOnceTakeConsecutiveNumbersInTheOrderOfTheirDates) {
  ready();
  customer = client();
  // Indexes 0, 3, … 21 are made stale, which gives 8 refusals and 16 issues: numbers 0001 to 0016,
  // then 0017 for the draft issued at the end.
  constexpr int kDrafts = 24;
  std::vector<json> drafts;
  for (int i = 0; i < kDrafts; ++i) drafts.push_back(draft(1000 + i));
  // A third of them stale: refused, they take no number.
  for (int i = 0; i < kDrafts; i += 3) drafts[size_t(i)]["totalTtcCents"] = 1;
  // Sized before the threads start, so each thread writes to its own element and the vector never
  // moves under them. No lock is needed.
  std::vector<Answer> answers(kDrafts);
  std::vector<std::thread> threads;
  // `i` is captured by value because the loop changes it while the threads run; the vectors are
  // shared by reference.
  for (int i = 0; i < kDrafts; ++i) threads.emplace_back([&, i] { answers[size_t(i)] = issue(drafts[size_t(i)]); });
  // The answers may be read only after every join.
  for (auto& t : threads) t.join();

  std::vector<std::pair<std::string, std::string>> issued_ones;  // number, issuedOn
  for (int i = 0; i < kDrafts; ++i) {
    if (i % 3 == 0) {
      EXPECT_EQ(answers[size_t(i)].body["error"], "FACTURE_CHANGEE");
      continue;
    }
    ASSERT_EQ(answers[size_t(i)].status, 200) << answers[size_t(i)].body.dump();
    issued_ones.emplace_back(answers[size_t(i)].body["number"], answers[size_t(i)].body["issuedOn"]);
  }
  // Threads finish in no fixed order, so the answers are sorted by number first. The zero padding
  // makes text order the same as numeric order.
  std::sort(issued_ones.begin(), issued_ones.end());
  for (size_t i = 0; i < issued_ones.size(); ++i) {
    char expected[16];
    // "F-2026-0001" takes 11 characters and the final null, which fits in 16.
    std::snprintf(expected, sizeof expected, "F-2026-%04zu", i + 1);
    EXPECT_EQ(issued_ones[i].first, expected) << "a gap or a duplicate";
  }
  // Issue instants follow the numbers: no later number carries an earlier time.
  const json list = service.get("/invoices", owner).body["invoices"];
  // `updatedAt` serves as the instant of issue, the issue being the last change made to these
  // records.
  std::vector<std::pair<std::string, std::string>> stamps;
  for (const auto& entry : list)
    if (entry["status"] == "EMISE")
      stamps.emplace_back(entry["number"], read(entry["id"].get<std::string>()).body["updatedAt"]);
  std::sort(stamps.begin(), stamps.end());
  // Timestamps of one ISO format compare as text in time order. Two neighbours may share an
  // instant, hence "less or equal".
  for (size_t i = 1; i < stamps.size(); ++i) EXPECT_LE(stamps[i - 1].second, stamps[i].second) << stamps[i].first;
  EXPECT_EQ(issue(draft()).body["number"], "F-2026-0017");
}

TEST_F(InvoiceIssue, WhatTheOwnerSawIsWhatIsIssued) {
  ready();
  customer = client();
  const json d = draft();
  json stale = d;
  // One second before the clock the draft was made under, so the version differs while the total
  // is still right.
  stale["updatedAt"] = "2026-03-14T08:59:59.000Z";
  EXPECT_EQ(issue(stale).body["error"], "FACTURE_CHANGEE");
  stale = d;
  // The opposite case: the right version with a total one cent off.
  stale["totalTtcCents"] = d["totalTtcCents"].get<long long>() + 1;
  EXPECT_EQ(issue(stale).body["error"], "FACTURE_CHANGEE");

  // New rates change the total of the same version: what was shown is no longer what would be issued.
  auto answers = pelmar::testing::tax_answers("YES");
  // The territory alone changes the rates. The preview returns the rates for these answers, and
  // both are then posted together to confirm them.
  answers["territory"] = "REUNION";
  const Answer preview = service.post("/company/tax-settings/preview", answers, owner);
  ASSERT_EQ(
      service.post("/company/tax-settings", {{"answers", answers}, {"rates", preview.body["rates"]}}, owner).status,
      204);
  EXPECT_EQ(issue(d).body["error"], "FACTURE_CHANGEE");
  const json reread = read(d).body;
  EXPECT_EQ(reread["status"], "BROUILLON");
  // 50,00 € was 60,00 € with 20 % VAT and is now 54,25 € with 8,5 % (5000 + 425).
  EXPECT_EQ(reread["totalTtcCents"], 5425);
  // Number 0001 also shows that the three refused attempts above used up none.
  EXPECT_EQ(issue(reread).body["number"], "F-2026-0001");
  EXPECT_EQ(issue(reread).body["error"], "PAS_UN_BROUILLON");
}

TEST_F(InvoiceIssue, AnIssuedInvoiceNeverChanges) {
  ready();
  customer = client({{"name", "SCI Les Tilleuls"}, {"kind", "PROFESSIONNEL"}, {"siren", "732829320"}});
  // Two VAT categories, so that `byRate` holds more than one entry to compare later.
  auto body = invoice_body(customer, json::array({line("Pose", 1500, 4000), line("Joints", 1000, 999, "REDUIT")}));
  const json issued_one = issued(body);
  // Read before anything changes, as the reference for the byte comparison below.
  const std::string pdf = pdf_of(issued_one);

  // Everything it was made from changes: the client, the rates, the settings, the identity.
  ASSERT_EQ(pelmar::testing::put_json(service, "/clients/" + customer,
                                      {{"name", "Autre nom"},
                                       {"addressLine1", "1 rue Neuve"},
                                       {"postalCode", "75001"},
                                       {"city", "Paris"},
                                       {"kind", "PROFESSIONNEL"}},
                                      owner)
                .status,
            200);
  auto answers = pelmar::testing::tax_answers("YES");
  answers["territory"] = "REUNION";
  const Answer preview = service.post("/company/tax-settings/preview", answers, owner);
  service.post("/company/tax-settings", {{"answers", answers}, {"rates", preview.body["rates"]}}, owner);
  // The settings are merged over the current ones, so only the penalty text and the VAT number
  // differ from those in force at the issue.
  invoice_settings({{"latePenaltyText", "Pénalités : dix pour cent"}, {"vatNumber", "FR99732829320"}});
  auto renamed = pelmar::testing::sole_trader_identity();
  renamed["legalName"] = "Autre enseigne";
  pelmar::testing::save_identity(service, owner, renamed);

  json now = read(issued_one).body;
  for (const char* kept : {"number", "issuedOn", "dueOn", "lines", "byRate", "totalHtCents", "totalVatCents",
                           "totalTtcCents", "operationNature", "operationDate"})
    EXPECT_EQ(now[kept], issued_one[kept]) << kept;
  EXPECT_EQ(now["client"]["name"], "SCI Les Tilleuls") << "the client as printed";
  EXPECT_EQ(now["client"]["siren"], "732829320");
  EXPECT_EQ(pdf_of(issued_one), pdf) << "the PDF is the file kept at issue";
  const auto text = pelmar::testing::pdf_text(pdf);
  EXPECT_NE(text.find("Atelier Dupré EI"), std::string::npos);
  EXPECT_EQ(text.find("Autre enseigne"), std::string::npos);
}

TEST_F(InvoiceIssue, ArticlesLeaveTheStockFromTheQuoteReservationFirst) {
  ready();
  const auto screws = article("Vis inox", 100, "10");
  const auto tiles = article("Carreau", 1200, "2");
  const auto glue = article("Colle", 900, "1");
  // The quote reserves 6 screws and 5 tiles (2 in stock, 3 to order).
  const auto quote =
      accepted_quote(json::array({line("Vis", 6000, 100, "NORMAL", screws),
                                  line("Carreaux", 5000, 1200, "NORMAL", tiles), line("Pose", 1000, 5000)}));
  EXPECT_EQ(stock_of(screws)["reservedMilli"], 6000);
  // A reservation may exceed what is in stock: 5 tiles are held with only 2 present.
  EXPECT_EQ(stock_of(tiles)["reservedMilli"], 5000);

  // Its invoice takes 8 screws (6 reserved, 2 more) and the 5 tiles.
  json invoice = from_quote(quote, "invoice").body;
  auto body = invoice_body(invoice["client"]["id"],
                           json::array({line("Vis", 8000, 100, "NORMAL", screws),
                                        line("Carreaux", 5000, 1200, "NORMAL", tiles), line("Pose", 1000, 5000)}));
  // The saved record replaces the old one because issue() sends its version and total; the copy
  // from before the save would be refused.
  invoice = save(invoice, body).body;
  const json done = issue(invoice).body;
  ASSERT_EQ(done["status"], "EMISE") << done.dump();
  EXPECT_EQ(done["lines"][0]["stocked"], true);
  EXPECT_EQ(done["lines"][2]["stocked"], false) << "a service moves no stock";
  // 10 received − 8 invoiced = 2 left, with nothing reserved any more.
  EXPECT_EQ(stock_of(screws),
            json({{"physicalMilli", 2000}, {"reservedMilli", 0}, {"sellableMilli", 2000}, {"state", "DISPONIBLE"}}));
  // 2 in stock − 5 invoiced = −3: issuing is allowed to take the physical stock below zero.
  EXPECT_EQ(stock_of(tiles)["physicalMilli"], -3000);
  EXPECT_EQ(stock_of(tiles)["reservedMilli"], 0);
  const auto moves = movements_of(screws);
  // Receptions and reservations are left out to compare just the two exits: 6 screws lower both
  // the physical and the reserved stock, the 2 extra ones the physical stock alone. Sorting makes
  // the check independent of the order they were written in.
  std::vector<std::tuple<std::string, long long, long long>> kinds;
  for (const auto& m : moves)
    if (m["kind"] != "RECEPTION" && m["kind"] != "RESERVATION")
      kinds.emplace_back(m["kind"], m["physicalDeltaMilli"], m["reservedDeltaMilli"]);
  std::sort(kinds.begin(), kinds.end());
  EXPECT_EQ(kinds, (std::vector<std::tuple<std::string, long long, long long>>{{"SORTIE_DIRECTE", -2000, 0},
                                                                               {"SORTIE_RESERVEE", -6000, -6000}}));
  // rfind() with position 0 tests whether the note starts with this text. Movements come latest
  // first, so index 0 belongs to the issue.
  EXPECT_EQ(moves[0]["note"].get<std::string>().rfind("Facture F-2026-", 0), 0u) << moves[0].dump();

  // An invoice made directly takes from the stock itself.
  customer = client();
  issued(invoice_body(customer, json::array({line("Colle", 3000, 900, "NORMAL", glue)})));
  EXPECT_EQ(stock_of(glue)["physicalMilli"], -2000);
  EXPECT_EQ(movements_of(glue)[0]["kind"], "SORTIE_DIRECTE");

  // Past the stock bounds nothing is issued, and no number is taken.
  const json huge = create(invoice_body(customer, json::array({line("Colle", 1'000'000'000, 1, "NORMAL", glue),
                                                               line("Colle", 1'000'000'000, 1, "NORMAL", glue)})))
                        .body;
  // Each line asks for 1 000 000 pieces of the same article. The stock checked next is still
  // −2000, so neither line was taken out.
  EXPECT_EQ(issue(huge).body["error"], "STOCK_HORS_BORNES");
  EXPECT_EQ(stock_of(glue)["physicalMilli"], -2000);
  // The invoice from the quote took 0001 and the glue 0002, so 0003 shows that the refused one
  // left no gap.
  EXPECT_EQ(issue(draft()).body["number"], "F-2026-0003");
}

}  // namespace
