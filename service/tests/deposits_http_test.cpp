// Deposit invoices and balance invoices on the running binary: what a deposit asks and how it
// splits across the quote's rates, what is left to ask, and the balance that deducts the deposits.
#include "invoices_http.h"

using nlohmann::json;
using pelmar::testing::Answer;
using pelmar::testing::kTestToday;

namespace {

// Adds a builder for the deposit form and a sum over VAT rows to the Invoicing fixture. The tests
// take an accepted quote, open deposit or balance drafts from it, save and issue them, and compare
// the figures with amounts worked out by hand in cents. Order matters throughout: what a quote
// still allows, and what its balance deducts, depend on which deposits are issued, credited or
// still drafts at that moment.
class Deposits : public pelmar::testing::Invoicing {
 protected:
  // The meaning of value follows the mode: basis points for POURCENTAGE, cents for MONTANT, and
  // null for DEVIS, which uses the quote's own percentage.
  json deposit_body(const std::string& mode, const json& value) const {
    return {{"mode", mode}, {"value", value}, {"operationDate", kTestToday}, {"paymentDays", 30}, {"note", nullptr}};
  }
  // Adds base and VAT, so the result is a TTC amount and can be compared directly with what the
  // deposit asks.
  static long long sum_of(const json& rows) {
    long long total = 0;
    for (const auto& r : rows) total += r["baseCents"].get<long long>() + r["vatCents"].get<long long>();
    return total;
  }
};

// The expected rows are worked out from the TTC amount. At three rates the quote totals 12000 +
// 11000 + 1055 = 24055 cents; 30 % is 7216.5, asked as 7217, and splits into 3600, 3300 and 317.
// For the first case, 12500 with 20 % VAT included gives a base of 10417 and 2083 of VAT.
TEST_F(Deposits, DepositAsksExactlyItsAmountSplitAcrossTheQuoteRates) {
  // The lines and deposit_bp make the quote, mode and value fill the deposit form, and the
  // remaining fields are what the saved draft must show.
  struct Case {
    const char* what;
    const char* charges_vat;
    json lines;
    // Null makes a quote without deposit terms; a deposit can still be asked on it by percentage
    // or by amount.
    json deposit_bp;
    std::string mode;
    json value;
    long long amount;
    json by_rate;
    // The label names a percentage when the deposit was asked as one, and none for a plain amount.
    const char* label;
  } cases[] = {
      {"12,5 % of a quote of 1 000,00 € TTC", "YES", json::array({line("Pose", 1000, 83333)}), nullptr, "POURCENTAGE",
       1250, 12500, json::parse(R"([{"vatBp":2000,"baseCents":10417,"vatCents":2083}])"),
       "Acompte de 12,5 % sur le devis D-2026-0001"},
      {"the quote's own 30 %", "YES", json::array({line("Pose", 1000, 10000)}), 3000, "DEVIS", nullptr, 3600,
       json::parse(R"([{"vatBp":2000,"baseCents":3000,"vatCents":600}])"), "Acompte de 30 % sur le devis D-2026-0001"},
      // 100,05 € cannot be a base plus its engine VAT at 20 % (8 337 + 1 667 is 100,04, 8 338 + 1 668 is
      // 100,06): the deposit carries the VAT its amount includes.
      {"an amount out of reach of one base at 20 %", "YES", json::array({line("Pose", 1000, 10000)}), nullptr,
       "MONTANT", 10005, 10005, json::parse(R"([{"vatBp":2000,"baseCents":8337,"vatCents":1668}])"),
       "Acompte sur le devis D-2026-0001"},
      {"30 % of a quote at three rates, in proportion to each rate's total", "YES",
       json::array({line("Pose", 1000, 10000), line("Rénovation", 1000, 10000, "INTERMEDIAIRE"),
                    line("Isolation", 1000, 1000, "REDUIT")}),
       nullptr, "POURCENTAGE", 3000, 7217,
       json::parse(R"([{"vatBp":2000,"baseCents":3000,"vatCents":600},{"vatBp":1000,"baseCents":3000,"vatCents":300},
                       {"vatBp":550,"baseCents":300,"vatCents":17}])"),
       "Acompte de 30 % sur le devis D-2026-0001"},
      {"without VAT, the amount alone", "NO", json::array({line("Pose", 1000, 10000)}), nullptr, "MONTANT", 2500, 2500,
       json::array(), "Acompte sur le devis D-2026-0001"},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // With a new owner per case the quote is the first of its company, which is why each label can
    // expect D-2026-0001.
    owner = service.owner_token("acompte" + std::to_string(++n) + "@exemple.fr", "Atelier " + std::to_string(n));
    ready(c.charges_vat);
    const auto quote = accepted_quote(c.lines, c.deposit_bp);
    const json draft = from_quote(quote, "deposit-invoice").body;
    ASSERT_EQ(draft["kind"], "ACOMPTE") << draft.dump();
    const Answer saved = save(draft, deposit_body(c.mode, c.value));
    ASSERT_EQ(saved.status, 200) << saved.body.dump();
    const json& d = saved.body;
    EXPECT_EQ(d["totalTtcCents"], c.amount);
    // The arrays compare in order, so the rows must also come from the highest rate to the lowest.
    EXPECT_EQ(d["byRate"], c.by_rate);
    if (!c.by_rate.empty()) EXPECT_EQ(sum_of(d["byRate"]), c.amount) << "the rows add up to the amount asked";
    EXPECT_EQ(d["totalHtCents"].get<long long>() + d["totalVatCents"].get<long long>(), c.amount);
    // There is one line per VAT rate, and a single line when no VAT is charged and there are no
    // rate rows.
    ASSERT_EQ(d["lines"].size(), std::max<size_t>(c.by_rate.size(), 1));
    long long lines_total = 0;
    for (const auto& l : d["lines"]) {
      EXPECT_EQ(l["label"], c.label);
      EXPECT_EQ(l["qtyMilli"], 1000);
      // The quantity is one unit, so the price and the line total must be the same figure.
      EXPECT_EQ(l["unitPriceCents"], l["lineTotalCents"]);
      lines_total += l["lineTotalCents"].get<long long>();
    }
    EXPECT_EQ(lines_total, d["totalHtCents"]);
    EXPECT_EQ(d["issueBlockers"], json::array());
    EXPECT_EQ(read(d).body["lines"], d["lines"]) << "a deposit's lines stay the same from one reading to the next";

    // Issued, it keeps exactly these figures and lines.
    const json done = issue(d).body;
    ASSERT_EQ(done["status"], "EMISE") << done.dump();
    for (const char* kept : {"byRate", "totalHtCents", "totalVatCents", "totalTtcCents"})
      EXPECT_EQ(done[kept], d[kept]) << kept;
    // The ids are compared too: issuing must keep the draft's lines and not replace them with
    // equal ones.
    for (size_t i = 0; i < d["lines"].size(); ++i) {
      EXPECT_EQ(done["lines"][i]["id"], d["lines"][i]["id"]);
      EXPECT_EQ(done["lines"][i]["lineTotalCents"], d["lines"][i]["lineTotalCents"]);
    }
  }
}

// The quote totals 12000 cents. The deposits follow one another: 3600 issued, then 8400, then the
// first is credited and its 3600 can be asked again.
TEST_F(Deposits, WhatIsLeftToAskFollowsTheDepositsAlreadyIssued) {
  ready();
  const auto quote = accepted_quote(json::array({line("Pose", 1000, 10000)}), 3000);
  json first = from_quote(quote, "deposit-invoice").body;
  // The whole object is compared, so a field added to the deposit record has to be added here as
  // well.
  EXPECT_EQ(first["deposit"], json({{"mode", "DEVIS"},
                                    {"value", nullptr},
                                    {"quoteDepositBp", 3000},
                                    {"quoteTotalTtcCents", 12000},
                                    {"alreadyRequestedCents", 0},
                                    {"remainingCents", 12000}}));
  EXPECT_EQ(first["operationDate"], kTestToday);
  first = issue(first).body;
  EXPECT_EQ(first["number"], "F-2026-0001");

  json second = from_quote(quote, "deposit-invoice").body;
  // Only the issued 3600 counts; the second deposit, itself still a draft, is not in the sum.
  EXPECT_EQ(second["deposit"]["alreadyRequestedCents"], 3600);
  EXPECT_EQ(second["deposit"]["remainingCents"], 8400);
  // One cent more than the 8400 left. Saving only reports the blocker, while issuing refuses.
  // Exactly 8400 is then accepted.
  second = save(second, deposit_body("MONTANT", 8401)).body;
  EXPECT_EQ(second["issueBlockers"], json::array({"ACOMPTE_TROP_GRAND"})) << "saved all the same";
  EXPECT_EQ(issue(second).body["error"], "ACOMPTE_TROP_GRAND");
  second = save(second, deposit_body("MONTANT", 8400)).body;
  second = issue(second).body;
  EXPECT_EQ(second["number"], "F-2026-0002");

  // A deposit taken back by a credit note no longer counts as asked.
  ASSERT_EQ(credit(first, {{"mode", "TOUT"}}).status, 200);
  json third = from_quote(quote, "deposit-invoice").body;
  EXPECT_EQ(third["deposit"]["alreadyRequestedCents"], 8400);
  EXPECT_EQ(third["deposit"]["remainingCents"], 3600);
  EXPECT_EQ(third["issueBlockers"], json::array()) << "the quote's 30 % fits again";

  const json record = service.get("/quotes/" + quote["id"].get<std::string>(), owner).body;
  json states = json::array();
  for (const auto& d : record["deposits"]) states.push_back(d["state"]);
  // The quote lists its deposits in the order they were created, credited ones and drafts
  // included.
  EXPECT_EQ(states, json::array({"ANNULEE_PAR_AVOIR", "A_PAYER", "BROUILLON"}));

  // Once the balance is issued, no deposit is asked or issued any more.
  const json balance = from_quote(quote, "invoice").body;
  ASSERT_EQ(issue(balance).status, 200) << read(balance).body.dump();
  EXPECT_EQ(from_quote(quote, "deposit-invoice").body["error"], "SOLDE_DEJA_EMIS");
  // This draft was opened before the balance, so the rule has to be checked again at issue and not
  // only when a deposit is created.
  EXPECT_EQ(issue(read(third).body).body["error"], "SOLDE_DEJA_EMIS");
}

// Three deposits exist when the balance is made: one issued, one issued then credited, and one
// draft. Only the first may be deducted.
TEST_F(Deposits, BalanceDeductsTheIssuedDepositsRateByRate) {
  ready();
  const auto quote =
      accepted_quote(json::array({line("Pose", 1000, 10000), line("Rénovation", 1000, 10000, "INTERMEDIAIRE")}), 3000);
  EXPECT_EQ(quote["totalTtcCents"], 23000);
  const json deducted = issued_deposit(quote, "DEVIS", nullptr);  // 6 900: 3 600 at 20 %, 3 300 at 10 %
  const json cancelled = issued_deposit(quote, "MONTANT", 1000);
  ASSERT_EQ(credit(cancelled, {{"mode", "TOUT"}}).status, 200);
  from_quote(quote, "deposit-invoice");  // a draft deducts nothing

  const Answer made = from_quote(quote, "invoice");
  ASSERT_EQ(made.status, 200) << made.body.dump();
  const json& b = made.body;
  ASSERT_EQ(b["deductions"].size(), 1u);
  EXPECT_EQ(b["deductions"][0], json({{"invoiceId", deducted["id"]},
                                      {"number", deducted["number"]},
                                      {"issuedOn", kTestToday},
                                      {"totalHtCents", 6000},
                                      {"totalVatCents", 900},
                                      {"totalTtcCents", 6900},
                                      {"paid", false}}));
  // worksTotals keeps the full work before any deduction, while byRate below holds what is left to
  // ask: 10000 − 3000 = 7000 of base at each rate, with VAT of 2000 − 600 = 1400 and 1000 − 300 =
  // 700.
  EXPECT_EQ(b["worksTotals"], json::parse(R"({"byRate":[{"vatBp":2000,"baseCents":10000,"vatCents":2000},
      {"vatBp":1000,"baseCents":10000,"vatCents":1000}],"totalHtCents":20000,"totalVatCents":3000,"totalTtcCents":23000})"));
  EXPECT_EQ(b["byRate"], json::parse(R"([{"vatBp":2000,"baseCents":7000,"vatCents":1400},
                                          {"vatBp":1000,"baseCents":7000,"vatCents":700}])"));
  EXPECT_EQ(b["totalTtcCents"], 23000 - 6900);
  EXPECT_EQ(b["lines"][0]["lineTotalCents"], 10000) << "the lines are the work's";
  // The checks in the loop run only for a matching entry; the flag makes the test fail if the
  // balance is not in the list at all.
  bool listed = false;
  const json list = service.get("/invoices", owner).body["invoices"];
  for (const auto& entry : list)
    if (entry["id"] == b["id"]) {
      listed = true;
      EXPECT_EQ(entry["isBalance"], true);
      EXPECT_EQ(entry["totalTtcCents"], 16100);
    }
  EXPECT_TRUE(listed);

  const json done = issue(b).body;
  ASSERT_EQ(done["status"], "EMISE") << done.dump();
  EXPECT_EQ(done["deductions"], b["deductions"]);
  EXPECT_EQ(done["worksTotals"], b["worksTotals"]);
  EXPECT_EQ(done["totalTtcCents"], 16100);
  // The deducted deposit stays while its balance stands.
  EXPECT_EQ(credit(deducted, {{"mode", "TOUT"}}).body["error"], "ACOMPTE_DEJA_DEDUIT");
  // The order is the point: once the balance is credited, the same request on the deposit that was
  // just refused goes through.
  ASSERT_EQ(credit(done, {{"mode", "TOUT"}}).status, 200);
  EXPECT_EQ(credit(deducted, {{"mode", "TOUT"}}).status, 200);
}

}  // namespace
