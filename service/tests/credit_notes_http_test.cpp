// Credit notes and corrections on the running binary: what they take back adds up to the
// invoice to the cent, what they refuse, the stock that comes back, and the copy a correction opens.
#include <map>

#include "invoices_http.h"

using nlohmann::json;
using pelmar::testing::Answer;

namespace {

// Adds two helpers to the Invoicing fixture: one builds a request that credits chosen lines, the
// other turns a record's VAT rows into a map that can be summed and compared. The tests issue an
// invoice through the service, post credit notes against it, and read the invoice, the stock or
// the quote again where the effect matters, because the JSON kept from the issue does not change
// by itself.
class CreditNotes : public pelmar::testing::Invoicing {
 protected:
  // Quantities to take back by line index, as LIGNES.
  json lines_of(const json& invoice, const std::vector<std::pair<int, long long>>& taken, bool back = false) const {
    // The line ids are copied from the given invoice's own JSON, so every index must exist in it.
    // The same backToStock value goes on each line of the request, services included.
    json lines = json::array();
    for (const auto& [index, qty] : taken)
      lines.push_back({{"lineId", invoice["lines"][size_t(index)]["id"]}, {"qtyMilli", qty}, {"backToStock", back}});
    return {{"mode", "LIGNES"}, {"lines", lines}, {"reason", "Erreur de quantité"}};
  }
  // Keyed by rate in basis points, so rows compare whatever their order and notes can be added
  // rate by rate. A second row at the same rate would overwrite the first: the helper relies on
  // one row per rate.
  static std::map<long long, std::pair<long long, long long>> rows_of(const json& record) {
    std::map<long long, std::pair<long long, long long>> rows;
    for (const auto& r : record["byRate"]) rows[r["vatBp"]] = {r["baseCents"], r["vatCents"]};
    return rows;
  }
};

// Rounding is the risk here. In the first case 1.5 × 1999 is 2998.5 cents, and that line comes
// back as 500 + 500 + 500 thousandths; in the second, a line worth 3 cents comes back in six steps
// worth half a cent each. The sums must still match the invoice exactly.
TEST_F(CreditNotes, CreditNotesAddUpToTheInvoiceToTheCent) {
  using Step = std::vector<std::pair<int, long long>>;  // line index, thousandths; empty: everything left
  // The steps of a case must take back the whole invoice, because the checks after them expect a
  // zero balance. An empty step does this for whatever the earlier ones left.
  struct Case {
    const char* what;
    const char* charges_vat;
    json lines;
    std::vector<Step> steps;
  } cases[] = {
      {"lines whose totals round, at two rates",
       "YES",
       json::array(
           {line("Pose", 1500, 1999), line("Dépose", 3000, 333), line("Isolation", 1001, 1000, "INTERMEDIAIRE")}),
       {{{0, 500}}, {{0, 500}, {1, 1000}}, {{0, 500}, {1, 2000}, {2, 1001}}}},
      {"a few cents taken back half an hour at a time",
       "YES",
       json::array({line("Réglage", 3000, 1)}),
       {{{0, 500}}, {{0, 500}}, {{0, 500}}, {{0, 500}}, {{0, 500}}, {{0, 500}}}},
      {"part of it, then everything left",
       "YES",
       json::array({line("Pose", 2000, 3333), line("Fournitures", 1000, 4999, "REDUIT")}),
       {{{1, 400}}, {}}},
      {"without VAT", "NO", json::array({line("Pose", 1500, 1999), line("Dépose", 1000, 1)}), {{{0, 1000}}, {}}},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A new owner per case keeps each company and its documents apart. It is set before ready,
    // client and issued, which take no owner argument of their own.
    owner = service.owner_token("avoir" + std::to_string(++n) + "@exemple.fr", "Atelier " + std::to_string(n));
    ready(c.charges_vat);
    const json invoice = issued(invoice_body(client(), c.lines));
    // A rate is created with both sums at zero on first use, so a note that lacks one of the rates
    // does not disturb the total.
    std::map<long long, std::pair<long long, long long>> taken_back;
    long long ttc = 0;
    std::string last;
    for (const auto& step : c.steps) {
      // The json type is spelled out because a bare braced list cannot be an operand of the
      // conditional operator.
      const Answer note = credit(invoice, step.empty() ? json{{"mode", "TOUT"}} : lines_of(invoice, step));
      ASSERT_EQ(note.status, 200) << note.body.dump();
      EXPECT_EQ(note.body["kind"], "AVOIR");
      EXPECT_EQ(note.body["creditedInvoice"], json({{"id", invoice["id"]}, {"number", invoice["number"]}}));
      // No row may be negative: if earlier notes rounded up too far, the last one would have to
      // give cents back to reach the invoice's total.
      for (const auto& [rate, row] : rows_of(note.body)) {
        EXPECT_GE(row.first, 0);
        EXPECT_GE(row.second, 0);
        taken_back[rate].first += row.first;
        taken_back[rate].second += row.second;
      }
      ttc += note.body["totalTtcCents"].get<long long>();
      last = note.body["number"];
    }
    const json after = read(invoice).body;
    EXPECT_EQ(ttc, invoice["totalTtcCents"]) << "the credit notes add up to the invoice";
    // An invoice without rate rows skips this comparison and is held to the TTC sum above.
    if (!invoice["byRate"].empty()) EXPECT_EQ(taken_back, rows_of(invoice)) << "rate by rate";
    EXPECT_EQ(after["creditedTtcCents"], invoice["totalTtcCents"]);
    EXPECT_EQ(after["balanceCents"], 0);
    EXPECT_EQ(after["state"], "ANNULEE_PAR_AVOIR");
    EXPECT_EQ(after["creditNotes"].size(), c.steps.size());
    for (const auto& l : after["lines"]) EXPECT_EQ(l["creditableQtyMilli"], 0);
    const json list = service.get("/invoices", owner).body["invoices"];
    // The list names one cancelling note, the one that brought the invoice to zero, not the
    // partial ones before it.
    for (const auto& entry : list)
      if (entry["id"] == invoice["id"]) EXPECT_EQ(entry["cancelledBy"], last);
    EXPECT_EQ(credit(invoice, {{"mode", "TOUT"}}).body["error"], "RIEN_A_CREDITER");
  }
}

// Successful notes are numbered around the refusals, so a refusal that used up a number would show
// as a gap in the A-2026 series.
TEST_F(CreditNotes, RefusalsTakeNoNumber) {
  ready();
  const auto customer = client();
  const json invoice = issued(invoice_body(customer, json::array({line("Pose", 2000, 5000)})));
  ASSERT_EQ(credit(invoice, lines_of(invoice, {{0, 1500}})).status, 200);
  // 2000 thousandths were invoiced and 1500 taken back, which leaves 500: 501 is the smallest
  // quantity to refuse.
  EXPECT_EQ(credit(invoice, lines_of(invoice, {{0, 501}})).body["error"], "QUANTITE_TROP_GRANDE");
  const json a_line_elsewhere = issued(invoice_body(customer, json::array({line("Pose", 1000, 5000)})));
  // The quantity of 100 fits in what is left, so the line id, taken from another invoice of the
  // same client, is the reason for the refusal.
  json foreign = lines_of(invoice, {{0, 100}});
  foreign["lines"][0]["lineId"] = a_line_elsewhere["lines"][0]["id"];
  const Answer unknown = credit(invoice, foreign);
  EXPECT_EQ(unknown.status, 400);
  EXPECT_EQ(unknown.body["issues"][0]["path"], "lines.0.lineId");

  const json draft = create(invoice_body(customer, json::array({line("Pose", 1000, 5000)}))).body;
  EXPECT_EQ(credit(draft, {{"mode", "TOUT"}}).body["error"], "PAS_UNE_FACTURE_EMISE");
  const json note = credit(invoice, {{"mode", "TOUT"}}).body;
  // The first note took 0001; the excess quantity, the foreign line and the draft were refused in
  // between, and this note is still 0002.
  EXPECT_EQ(note["number"], "A-2026-0002");
  EXPECT_EQ(credit(note, {{"mode", "TOUT"}}).body["error"], "PAS_UNE_FACTURE_EMISE")
      << "a credit note is not taken back";

  const auto quote = accepted_quote(json::array({line("Pose", 1000, 10000)}), 3000);
  const json deposit = issued_deposit(quote, "DEVIS", nullptr);
  // 1000 thousandths is the deposit line's full quantity, so the refusal comes from asking by line
  // and not from the amount.
  EXPECT_EQ(credit(deposit, lines_of(deposit, {{0, 1000}})).body["error"], "AVOIR_TOTAL_SEULEMENT");
  EXPECT_EQ(credit(deposit, {{"mode", "TOUT"}}).body["number"], "A-2026-0003");
}

TEST_F(CreditNotes, OnlyWhatLeftTheStockComesBackAndOnlyWhenSaid) {
  ready();
  const auto screws = article("Vis inox", 100, "10");
  const json invoice =
      issued(invoice_body(client(), json::array({line("Vis", 4000, 100, "NORMAL", screws), line("Pose", 1000, 5000)})));
  // 4000 of the 10000 thousandths in stock left when the invoice was issued.
  ASSERT_EQ(stock_of(screws)["physicalMilli"], 6000);

  const json back = credit(invoice, lines_of(invoice, {{0, 1000}, {1, 1000}}, true)).body;
  EXPECT_EQ(back["lines"][0]["backToStock"], true);
  EXPECT_EQ(back["lines"][1]["backToStock"], false) << "a service has no stock to come back to";
  EXPECT_EQ(stock_of(screws)["physicalMilli"], 7000);
  // The newest movement comes first, so the return is at index 0, ahead of the exit made by the
  // invoice.
  const json moves = movements_of(screws);
  EXPECT_EQ(moves[0]["kind"], "RETOUR_CLIENT");
  EXPECT_EQ(moves[0]["physicalDeltaMilli"], 1000);
  EXPECT_EQ(moves[0]["note"], "Avoir " + back["number"].get<std::string>());

  ASSERT_EQ(credit(invoice, lines_of(invoice, {{0, 1000}}, false)).status, 200);
  EXPECT_EQ(stock_of(screws)["physicalMilli"], 7000) << "kept by the client";
  ASSERT_EQ(credit(invoice, {{"mode", "TOUT"}, {"backToStock", true}}).status, 200);
  // The last note covers the 2000 thousandths still creditable (4000 − 1000 − 1000), so stock goes
  // from 7000 to 9000. The 1000 credited without return stay out for good.
  EXPECT_EQ(stock_of(screws)["physicalMilli"], 9000);
}

TEST_F(CreditNotes, BalanceIsTakenBackUpToWhatItAsked) {
  ready();
  const auto quote = accepted_quote(json::array({line("Pose", 3000, 3333), line("Dépose", 1000, 999, "REDUIT")}), 3000);
  // The deposit must be issued before the balance is made, since the balance deducts only issued
  // deposits.
  issued_deposit(quote, "DEVIS", nullptr);
  const json balance = issue(from_quote(quote, "invoice").body).body;
  ASSERT_EQ(balance["status"], "EMISE") << balance.dump();
  // The works at this rate are 3 × 3333 = 9999 cents, a third of which is 3333. With the 30 %
  // deposit deducted, the balance asks about 7000, so crediting one unit of three gives about
  // 2333.
  const json first = credit(balance, lines_of(balance, {{0, 1000}})).body;
  // A third of the hours is a third of what the balance asked at that rate, not of the work.
  EXPECT_LT(first["totalHtCents"].get<long long>(), 3333);
  const json rest = credit(balance, {{"mode", "TOUT"}}).body;
  EXPECT_EQ(first["totalTtcCents"].get<long long>() + rest["totalTtcCents"].get<long long>(), balance["totalTtcCents"]);
  std::map<long long, std::pair<long long, long long>> both = rows_of(first);
  for (const auto& [rate, row] : rows_of(rest)) {
    both[rate].first += row.first;
    both[rate].second += row.second;
  }
  EXPECT_EQ(both, rows_of(balance));
  EXPECT_EQ(read(balance).body["state"], "ANNULEE_PAR_AVOIR");
}

TEST_F(CreditNotes, CorrectionTakesEverythingBackAndOpensAnEditableCopy) {
  ready();
  const auto quote = accepted_quote(json::array({line("Pose", 2000, 5000)}), 3000);
  const json invoice = issue(from_quote(quote, "invoice").body).body;
  // A part is credited first, so the correction has only 1500 of the 2000 thousandths left to take
  // back, while its copy must still show 2000.
  ASSERT_EQ(credit(invoice, lines_of(invoice, {{0, 500}})).status, 200);

  const Answer corrected =
      service.post("/invoices/" + invoice["id"].get<std::string>() + "/correct", json::object(), owner);
  ASSERT_EQ(corrected.status, 200) << corrected.body.dump();
  const json& copy = corrected.body;
  EXPECT_EQ(copy["status"], "BROUILLON");
  EXPECT_EQ(copy["kind"], "FACTURE");
  EXPECT_EQ(copy["correctsInvoice"], json({{"id", invoice["id"]}, {"number", invoice["number"]}}));
  EXPECT_EQ(copy["quote"]["id"], quote["id"]);
  EXPECT_EQ(copy["client"]["id"], invoice["client"]["id"]);
  EXPECT_EQ(copy["lines"][0]["qtyMilli"], 2000) << "the copy starts from the whole invoice";
  EXPECT_EQ(copy["lines"][0]["label"], "Pose");

  const json original = read(invoice).body;
  EXPECT_EQ(original["state"], "ANNULEE_PAR_AVOIR");
  // One note is the partial credit above, the other was made by the correction itself.
  EXPECT_EQ(original["creditNotes"].size(), 2u);
  EXPECT_EQ(original["balanceCents"], 0);
  // The quote now points to the copy as its invoice, and no longer to the cancelled one.
  EXPECT_EQ(service.get("/quotes/" + quote["id"].get<std::string>(), owner).body["invoice"]["id"], copy["id"]);
  // Credit notes have their own A- series, so the copy takes the number right after the
  // original's.
  EXPECT_EQ(issue(copy).body["number"], "F-2026-0002");
  EXPECT_EQ(
      service.post("/invoices/" + invoice["id"].get<std::string>() + "/correct", json::object(), owner).body["error"],
      "RIEN_A_CREDITER");

  // A deposit is corrected into a deposit asking the same.
  const auto other_quote = accepted_quote(json::array({line("Pose", 1000, 10000)}), 3000);
  const json deposit = issued_deposit(other_quote, "POURCENTAGE", 2500);
  // 25 % of the quote's 12000 cents is 3000. The copy keeps the mode and the value as well as the
  // resulting amount.
  const json deposit_copy =
      service.post("/invoices/" + deposit["id"].get<std::string>() + "/correct", json::object(), owner).body;
  EXPECT_EQ(deposit_copy["kind"], "ACOMPTE");
  EXPECT_EQ(deposit_copy["deposit"]["mode"], "POURCENTAGE");
  EXPECT_EQ(deposit_copy["deposit"]["value"], 2500);
  EXPECT_EQ(deposit_copy["totalTtcCents"], 3000);
  EXPECT_EQ(deposit_copy["issueBlockers"], json::array()) << "the corrected deposit no longer counts as asked";
}

}  // namespace
