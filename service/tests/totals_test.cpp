// The service's totals engine on the cases the program's engine is tested on.
#include "common/totals.h"

#include <gtest/gtest.h>

#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>

namespace {

using nlohmann::json;
using namespace pelmar;

// Parsed once, on first use, then shared by the tests that read the tables. If the file is missing
// or malformed, parse throws and the calling test fails.
const json& table() {
  static const json t = [] {
    std::ifstream in(std::string(PELMAR_CONTRACTS_DIR) + "/totals.json");
    return json::parse(in);
  }();
  return t;
}

// Gives a failure the shape that expected_failure builds from the table. An empty message is left
// out, so a message the table does not expect breaks the equality.
json failure_json(const TotalsFailure& f) {
  json out = {{"error", f.code}};
  if (!f.message.empty()) out["message"] = f.message;
  return out;
}

// Keeps only the error and the message of a case; its inputs and its description would otherwise
// spoil the comparison.
json expected_failure(const json& c) {
  json out = {{"error", c["error"]}};
  if (c.contains("message")) out["message"] = c["message"];
  return out;
}

// The keys must be those of the table's totals, since whole objects are compared. Arrays compare
// in order, so the order of the rates counts too.
json totals_json(const DocumentTotals& t) {
  json rows = json::array();
  for (const auto& r : t.by_rate)
    rows.push_back({{"vatBp", r.vat_bp}, {"baseCents", r.base_cents}, {"vatCents", r.vat_cents}});
  return {{"lineTotalsCents", t.line_totals_cents},
          {"byRate", rows},
          {"totalHtCents", t.total_ht_cents},
          {"totalVatCents", t.total_vat_cents},
          {"totalTtcCents", t.total_ttc_cents}};
}

// Turns either side of the result into JSON, so that one comparison serves both successes and
// failures. value_json runs only when there is a value.
template <class T, class F>
json outcome(const Computed<T>& result, F&& value_json) {
  if (auto* f = std::get_if<TotalsFailure>(&result)) return failure_json(*f);
  return value_json(std::get<T>(result));
}

TEST(Totals, LineTotalsOfTheSharedCases) {
  for (const auto& c : table()["lineTotal"]) {
    auto got = outcome(line_total(c["qtyMilli"].get<std::int64_t>(), c["unitPriceCents"].get<std::int64_t>()),
                       [](std::int64_t v) { return json(v); });
    EXPECT_EQ(got, c.contains("error") ? expected_failure(c) : c["cents"]) << c["about"];
  }
}

TEST(Totals, DocumentTotalsOfTheSharedCases) {
  for (const auto& c : table()["computeTotals"]) {
    std::vector<TotalsLine> lines;
    for (const auto& l : c["lines"])
      lines.push_back(
          {l["qtyMilli"].get<std::int64_t>(), l["unitPriceCents"].get<std::int64_t>(), l["vatBp"].get<std::int64_t>()});
    auto got = outcome(compute_totals(lines, c["chargesVat"].get<bool>()), totals_json);
    EXPECT_EQ(got, c.contains("error") ? expected_failure(c) : c["totals"]) << c["about"];
  }
}

TEST(Totals, PercentagesOfTheSharedCases) {
  for (const auto& c : table()["percentOf"]) {
    auto got = outcome(percent_of(c["totalCents"].get<std::int64_t>(), c["bp"].get<std::int64_t>()),
                       [](std::int64_t v) { return json(v); });
    EXPECT_EQ(got, c.contains("error") ? expected_failure(c) : c["cents"]) << c.dump();
  }
}

TEST(Totals, ExtremeInputsStayExact) {
  // The largest 64-bit operands: the product needs all of 126 bits and must not wrap into a small total.
  const auto max = std::numeric_limits<std::int64_t>::max();
  EXPECT_EQ(std::get<TotalsFailure>(line_total(max, max)).code, "TOTAL_TROP_GRAND");
  EXPECT_EQ(std::get<TotalsFailure>(compute_totals({{max, max, 2000}}, true)).code, "TOTAL_TROP_GRAND");
  // 10000 basis points are 100 %, so the answer fits in 64 bits although the product on the way to
  // it does not.
  EXPECT_EQ(std::get<std::int64_t>(percent_of(max, 10000)), max);
}

// A deposit asks an amount including tax: split across the quote's rates, its rows add up to exactly
// that amount whatever the rounding, each share in proportion to its rate's total.
TEST(Totals, AnAmountSplitsAcrossRatesToTheCent) {
  // Each row is rate, base and VAT. Their sum is 12000 + 11000 + 1055 = 24055, the amount of the
  // third case, which must give the quote back unchanged. For 7217, the shares with tax are 3600,
  // 3300 and 317.
  const std::vector<RateRow> quote = {{2000, 10000, 2000}, {1000, 10000, 1000}, {550, 1000, 55}};
  struct Case {
    std::int64_t amount;
    std::vector<RateRow> rows;
  } cases[] = {
      {7217, {{2000, 3000, 600}, {1000, 3000, 300}, {550, 300, 17}}},
      {1, {{2000, 0, 0}, {1000, 1, 0}, {550, 0, 0}}},
      {24055, {{2000, 10000, 2000}, {1000, 10000, 1000}, {550, 1000, 55}}},
  };
  for (const auto& c : cases) {
    const auto rows = std::get<std::vector<RateRow>>(split_included(c.amount, quote));
    // Stops the test here, because the loop below indexes both lists by the same position.
    ASSERT_EQ(rows.size(), c.rows.size()) << c.amount;
    for (size_t i = 0; i < rows.size(); ++i) {
      EXPECT_EQ(rows[i].vat_bp, c.rows[i].vat_bp) << c.amount;
      EXPECT_EQ(rows[i].base_cents, c.rows[i].base_cents) << c.amount;
      EXPECT_EQ(rows[i].vat_cents, c.rows[i].vat_cents) << c.amount;
    }
  }
  // Every amount up to the quote's total, and a single rate where a base plus its VAT cannot reach every cent.
  for (const auto& rates : {quote, std::vector<RateRow>{{2000, 10000, 2000}}}) {
    // At 20 % with rounded VAT, a base of 2 gives 2 and a base of 3 gives 4, so 3 cents cannot be
    // reached that way; the split must still add up to 3.
    for (std::int64_t amount = 0; amount <= 24055; ++amount) {
      std::int64_t total = 0;
      // Needs a name: std::get on a temporary would leave the loop reading a destroyed vector.
      const auto split = split_included(amount, rates);
      for (const auto& r : std::get<std::vector<RateRow>>(split)) {
        ASSERT_GE(r.base_cents, 0);
        ASSERT_GE(r.vat_cents, 0);
        total += r.base_cents + r.vat_cents;
      }
      ASSERT_EQ(total, amount);
    }
  }
  // With no rates, the whole amount goes into the base of a single row.
  const auto untaxed = std::get<std::vector<RateRow>>(split_included(2500, {}));
  ASSERT_EQ(untaxed.size(), 1u);
  EXPECT_EQ(untaxed[0].base_cents, 2500);
  EXPECT_EQ(untaxed[0].vat_cents, 0);
  EXPECT_EQ(std::get<TotalsFailure>(split_included(kMaxTotalTtcCents + 1, quote)).code, "TOTAL_TROP_GRAND");
}

// The arguments are total, part and whole: 1000 × 1 / 3 gives 333. A part above the whole, or a
// whole of zero, is refused.
TEST(Totals, SharesOfRunningSumsAddUpToTheTotal) {
  EXPECT_EQ(std::get<std::int64_t>(share_of(1000, 1, 3)), 333);
  EXPECT_EQ(std::get<std::int64_t>(share_of(1000, 1, 2000)), 1);  // 0,5 rounds up
  EXPECT_EQ(std::get<TotalsFailure>(share_of(1000, 4, 3)).code, "VALEUR_INVALIDE");
  EXPECT_EQ(std::get<TotalsFailure>(share_of(1000, 0, 0)).code, "VALEUR_INVALIDE");
  // Each share is the difference of two rounded running sums: 143, 286, 429, 571, 714, 857, 1000.
  // The differences cancel out to exactly 1000, whereas seven shares rounded alone, at 143 each,
  // would make 1001.
  std::int64_t taken = 0;
  for (std::int64_t part = 1; part <= 7; ++part)
    taken += std::get<std::int64_t>(share_of(1000, part, 7)) - std::get<std::int64_t>(share_of(1000, part - 1, 7));
  EXPECT_EQ(taken, 1000);
}

}  // namespace
