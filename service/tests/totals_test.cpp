// The service's totals engine on the cases the program's engine is tested on.
#include "common/totals.h"

#include <gtest/gtest.h>

#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>

namespace {

using nlohmann::json;
using namespace pelmar;

const json& table() {
  static const json t = [] {
    std::ifstream in(std::string(PELMAR_CONTRACTS_DIR) + "/totals.json");
    return json::parse(in);
  }();
  return t;
}

json failure_json(const TotalsFailure& f) {
  json out = {{"error", f.code}};
  if (!f.message.empty()) out["message"] = f.message;
  return out;
}

json expected_failure(const json& c) {
  json out = {{"error", c["error"]}};
  if (c.contains("message")) out["message"] = c["message"];
  return out;
}

json totals_json(const DocumentTotals& t) {
  json rows = json::array();
  for (const auto& r : t.by_rate) rows.push_back({{"vatBp", r.vat_bp}, {"baseCents", r.base_cents}, {"vatCents", r.vat_cents}});
  return {{"lineTotalsCents", t.line_totals_cents},
          {"byRate", rows},
          {"totalHtCents", t.total_ht_cents},
          {"totalVatCents", t.total_vat_cents},
          {"totalTtcCents", t.total_ttc_cents}};
}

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
      lines.push_back({l["qtyMilli"].get<std::int64_t>(), l["unitPriceCents"].get<std::int64_t>(), l["vatBp"].get<std::int64_t>()});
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
  EXPECT_EQ(std::get<std::int64_t>(percent_of(max, 10000)), max);
}

}  // namespace
