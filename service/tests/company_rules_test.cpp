// Pure parts of the company setup: the shared tables, the dated rates, image checks
// and the reader of old invoices.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "company/company_input.h"
#include "company/company_rules.h"
#include "company/images.h"
#include "company/invoice_reader.h"
#include "company/tax_rates.h"

using nlohmann::json;
using namespace pelmar;

namespace {
json contract_cases(const std::string& name) {
  std::ifstream in(std::string(PELMAR_CONTRACTS_DIR) + "/" + name);
  return json::parse(in)["cases"];
}

}  // namespace

TEST(CompanyRules, TerritoryOfPostalCodeFollowsTheSharedTable) {
  for (const auto& c : contract_cases("company_territories.json")) {
    const auto code = c["postalCode"].get<std::string>();
    const auto territory = territory_of_postal_code(code);
    EXPECT_EQ(territory ? json(*territory) : json(nullptr), c["territory"]) << code;
    EXPECT_EQ(is_corsican_postal_code(code), c["corsica"].get<bool>()) << code;
  }
}

TEST(CompanyRules, TradePackOfNafFollowsTheSharedTable) {
  for (const auto& c : contract_cases("company_trade_packs.json")) {
    const auto pack = trade_pack_of_naf(c["nafCode"].get<std::string>(), c["nomenclature"].get<std::string>());
    EXPECT_EQ(pack ? json(*pack) : json(nullptr), c["tradePack"]) << c.dump();
  }
}

TEST(CompanyRules, ReunionContributionPeriodCountsMonthsFromTheActivityStart) {
  struct {
    const char *start, *date, *period;
  } cases[] = {
      {"2026-01-10", "2026-12-21", "DOM_P1"}, {"2024-12-22", "2026-12-21", "DOM_P1"},  // 23 months and a day short
      {"2024-12-21", "2026-12-21", "DOM_P2"}, {"2023-12-22", "2026-12-21", "DOM_P2"},
      {"2023-12-21", "2026-12-21", "DOM_P3"}, {"2027-03-01", "2026-12-21", "DOM_P1"},  // a start still to come
  };
  for (const auto& c : cases) EXPECT_EQ(overseas_period(c.start, c.date), c.period) << c.start << " " << c.date;
}

TEST(CompanyRules, RatesApplyFromTheirDateOnly) {
  EXPECT_TRUE(rates_in_force("FR_METRO", "2025-12-31").empty());
  const auto metro = rates_in_force("FR_METRO", "2026-01-01");
  EXPECT_EQ(metro.size(), 4u + 3 + 4 + 4);  // contributions, training, income tax, VAT
  EXPECT_TRUE(rates_in_force("GUYANE", "2026-06-01").empty());
  for (const auto& r : reference_rates()) {
    const bool overseas_period = r.period != "ALL";
    EXPECT_EQ(overseas_period, r.tax == "URSSAF_MICRO" && r.territory == "REUNION") << r.label;
    EXPECT_EQ(r.source_url.rfind("https://", 0), 0u) << r.label;
  }
}

TEST(CompanyRules, PreviewPicksTheRowsOfTheAnswers) {
  auto answers = [](json overrides) {
    json a = {{"territory", "FR_METRO"}, {"isMicro", true}, {"microActivity", "VENTE"}, {"cfpCategory", "COMMERCANT"},
              {"vlOption", true}, {"activityStart", nullptr}, {"chargesVat", "NO"}, {"declarationPeriod", "MENSUELLE"},
              {"secondMicroActivity", nullptr}};
    if (overrides.is_object()) a.update(overrides);
    return read_tax_answers(a, true);
  };
  auto rates_of = [](const json& preview) {
    std::vector<std::pair<std::string, int>> out;
    for (const auto& r : preview["rates"]) out.emplace_back(r["activityType"].get<std::string>(), r["rateBp"].get<int>());
    return out;
  };
  using Rows = std::vector<std::pair<std::string, int>>;
  EXPECT_EQ(rates_of(preview_rates(answers({}), "2026-12-21", "75011")),
            (Rows{{"VENTE", 1230}, {"COMMERCANT", 10}, {"VENTE", 100}}));
  EXPECT_EQ(rates_of(preview_rates(answers({{"secondMicroActivity", "SERVICES_BIC"}, {"vlOption", false}}), "2026-12-21", "")),
            (Rows{{"VENTE", 1230}, {"SERVICES_BIC", 2120}, {"COMMERCANT", 10}}));
  const auto reunion = preview_rates(answers({{"territory", "REUNION"}, {"activityStart", "2026-01-10"}}), "2026-12-21", "97400");
  EXPECT_EQ(reunion["rates"][0]["label"], "Cotisations sociales — vente de marchandises, 1re période");
  EXPECT_EQ(reunion["rates"][0]["rateBp"], 210);
  EXPECT_EQ(preview_rates(answers({{"territory", "REUNION"}}), "2026-12-21", "")["reason"], "ACTIVITY_START_REQUIRED");
  EXPECT_EQ(preview_rates(answers({{"chargesVat", "UNKNOWN"}}), "2026-12-21", "")["reason"], "VAT_UNKNOWN");
  EXPECT_EQ(preview_rates(answers({{"territory", "MAYOTTE"}}), "2026-12-21", "")["reason"], "NO_RATES_FOR_TERRITORY");
  EXPECT_EQ(preview_rates(answers({}), "2026-12-21", "20000")["isCorsica"], true);
  const auto none = read_tax_answers({{"territory", "FR_METRO"}, {"isMicro", false}, {"microActivity", nullptr},
                                      {"cfpCategory", nullptr}, {"vlOption", nullptr}, {"activityStart", nullptr},
                                      {"chargesVat", "NO"}, {"declarationPeriod", nullptr}, {"secondMicroActivity", nullptr}},
                                     true);
  const auto empty = preview_rates(none, "2026-12-21", "");
  EXPECT_EQ(empty["status"], "OK");
  EXPECT_TRUE(empty["rates"].empty());
}

TEST(CompanyRules, StrictBase64AcceptsOneSpellingOnly) {
  struct {
    const char* text;
    const char* bytes;  // nullptr when refused
  } cases[] = {
      {"TWFu", "Man"}, {"TWE=", "Ma"}, {"TQ==", "M"}, {"", nullptr}, {"TWF", nullptr}, {"TW E=", nullptr},
      {"TQ==TWFu", nullptr},  // padding inside: two files glued together
      {"TR==", nullptr},      // non-zero padding bits
      {"TWF\n", nullptr},     {"TW-u", nullptr},
  };
  for (const auto& c : cases) {
    auto decoded = decode_base64_strict(c.text);
    if (c.bytes) EXPECT_EQ(decoded, std::optional<std::string>(c.bytes)) << c.text;
    else EXPECT_FALSE(decoded) << c.text;
  }
  const auto png = decode_base64_strict(
      "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mNkYPhfDwAChwGA60e6kgAAAABJRU5ErkJggg==");
  ASSERT_TRUE(png);
  EXPECT_TRUE(is_png(*png));
  EXPECT_FALSE(is_png(png->substr(0, 20)));
  EXPECT_FALSE(is_png("GIF89a" + png->substr(6)));
}

TEST(CompanyRules, InvoiceReadingFindsSoldLinesAndPassesOverOverlongOnes) {
  const std::vector<std::string> lines = {
      "FACTURE N° 2024-12", "Merci de votre confiance.", "Pose de carrelage : 45,00 €",
      "Rénovation salle de bain - 1 200,50 € HT", "Déplacement 30 EUR", "Total HT : 1 275,50 €", "TVA 20 % : 255,10 €",
      // As long as a label and its price may be.
      "Forfait " + std::string(4096 - 20, 'b') + " : 10,00 €",
      // One line of 50 000 characters, as a file may show: too long to be a sold line.
      "Pose " + std::string(50'000, 'a') + " : 45,00 €"};
  const auto reading = read_invoice_lines(lines);
  EXPECT_EQ(reading["kind"], "FACTURE");
  EXPECT_EQ(reading["clientAddress"], "VOUS");
  ASSERT_EQ(reading["lines"].size(), 4u);
  EXPECT_EQ(reading["lines"][3]["label"].get<std::string>().size(), 2000u);
  const auto result = extraction_of(reading, true);
  ASSERT_EQ(result["ok"], true);
  EXPECT_EQ(result["extraction"]["offers"], json::parse(R"([
      {"label": "Pose de carrelage", "priceCents": 4500},
      {"label": "Rénovation salle de bain", "priceCents": 120050},
      {"label": "Déplacement", "priceCents": 3000},
      {"label": "Forfait bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb", "priceCents": 1000}])"));
  EXPECT_EQ(extraction_of(read_invoice_lines({"Compte rendu de réunion"}), true)["reason"], "PAS_UNE_FACTURE");
  EXPECT_EQ(extraction_of(read_invoice_lines({}), false)["reason"], "ILLISIBLE");
}
