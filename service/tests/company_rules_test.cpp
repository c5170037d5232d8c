// Pure parts of the company setup: the shared tables, the dated rates, image checks
// and the reader of old invoices.
#include "company/company_rules.h"

#include <cairo.h>
#include <gtest/gtest.h>
#include <zlib.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "company/company_input.h"
#include "company/images.h"
#include "company/invoice_reader.h"
#include "company/tax_rates.h"

using nlohmann::json;
using namespace pelmar;

namespace {
// Reads one of the shared tables from the directory fixed at build time. If the file cannot be
// opened, parsing the empty stream throws, so the test fails instead of passing over zero cases.
json contract_cases(const std::string& name) {
  std::ifstream in(std::string(PELMAR_CONTRACTS_DIR) + "/" + name);
  return json::parse(in)["cases"];
}

}  // namespace

TEST(CompanyRules, TerritoryOfPostalCodeFollowsTheSharedTable) {
  for (const auto& c : contract_cases("company_territories.json")) {
    const auto code = c["postalCode"].get<std::string>();
    const auto territory = territory_of_postal_code(code);
    // An absent territory is turned into JSON null, the form the table uses for a code without
    // one, so both outcomes go through a single comparison.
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
  // The period changes after 24 and 36 full months. On 2026-12-21 a start on 2024-12-21 is exactly
  // 24 months old and gives DOM_P2, while a start one day later still gives DOM_P1; 2023-12-21
  // reaches 36 months and DOM_P3.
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
  // The day before the first date gives no rows at all, and GUYANE gives none even later: a
  // territory without rates does not fall back on the metropolitan ones.
  EXPECT_TRUE(rates_in_force("FR_METRO", "2025-12-31").empty());
  const auto metro = rates_in_force("FR_METRO", "2026-01-01");
  EXPECT_EQ(metro.size(), 4u + 3 + 4 + 4);  // contributions, training, income tax, VAT
  EXPECT_TRUE(rates_in_force("GUYANE", "2026-06-01").empty());
  for (const auto& r : reference_rates()) {
    const bool overseas_period = r.period != "ALL";
    // The comparison works both ways: a period other than ALL is found on the URSSAF_MICRO rows of
    // REUNION and nowhere else, and none of those rows may use ALL. The next check tests a prefix,
    // as rfind from position 0 can only match at the start.
    EXPECT_EQ(overseas_period, r.tax == "URSSAF_MICRO" && r.territory == "REUNION") << r.label;
    EXPECT_EQ(r.source_url.rfind("https://", 0), 0u) << r.label;
  }
}

TEST(CompanyRules, PreviewPicksTheRowsOfTheAnswers) {
  auto answers = [](json overrides) {
    json a = {{"territory", "FR_METRO"},
              {"isMicro", true},
              {"microActivity", "VENTE"},
              {"cfpCategory", "COMMERCANT"},
              {"vlOption", true},
              {"activityStart", nullptr},
              {"chargesVat", "NO"},
              {"declarationPeriod", "MENSUELLE"},
              {"secondMicroActivity", nullptr}};
    // answers({}) passes a null json, not an empty object, because {} selects the default
    // constructor. update would throw on null, hence the test for an object.
    if (overrides.is_object()) a.update(overrides);
    return read_tax_answers(a, true);
  };
  // Keeps the activity and rate of each row in the order given, so the comparisons below check the
  // order as well as the choice.
  auto rates_of = [](const json& preview) {
    std::vector<std::pair<std::string, int>> out;
    for (const auto& r : preview["rates"])
      out.emplace_back(r["activityType"].get<std::string>(), r["rateBp"].get<int>());
    return out;
  };
  using Rows = std::vector<std::pair<std::string, int>>;
  // The third row, VENTE at 100, is there because vlOption is true. In the next case it is false
  // and that row goes, while the second activity adds its own row directly after the first and
  // before the training row.
  EXPECT_EQ(rates_of(preview_rates(answers({}), "2026-12-21", "75011")),
            (Rows{{"VENTE", 1230}, {"COMMERCANT", 10}, {"VENTE", 100}}));
  EXPECT_EQ(rates_of(preview_rates(answers({{"secondMicroActivity", "SERVICES_BIC"}, {"vlOption", false}}),
                                   "2026-12-21", "")),
            (Rows{{"VENTE", 1230}, {"SERVICES_BIC", 2120}, {"COMMERCANT", 10}}));
  // A start in January 2026 is under 24 months old in December, so the first-period rate of 210
  // applies instead of the metropolitan 1230. Without a start date the period cannot be chosen,
  // and the preview gives a reason instead of guessing.
  const auto reunion =
      preview_rates(answers({{"territory", "REUNION"}, {"activityStart", "2026-01-10"}}), "2026-12-21", "97400");
  EXPECT_EQ(reunion["rates"][0]["label"], "Cotisations sociales — vente de marchandises, 1re période");
  EXPECT_EQ(reunion["rates"][0]["rateBp"], 210);
  EXPECT_EQ(preview_rates(answers({{"territory", "REUNION"}}), "2026-12-21", "")["reason"], "ACTIVITY_START_REQUIRED");
  EXPECT_EQ(preview_rates(answers({{"chargesVat", "UNKNOWN"}}), "2026-12-21", "")["reason"], "VAT_UNKNOWN");
  EXPECT_EQ(preview_rates(answers({{"territory", "MAYOTTE"}}), "2026-12-21", "")["reason"], "NO_RATES_FOR_TERRITORY");
  // Corsica is recognised by its postal code while the territory answer stays FR_METRO.
  EXPECT_EQ(preview_rates(answers({}), "2026-12-21", "20000")["isCorsica"], true);
  const auto none = read_tax_answers({{"territory", "FR_METRO"},
                                      {"isMicro", false},
                                      {"microActivity", nullptr},
                                      {"cfpCategory", nullptr},
                                      {"vlOption", nullptr},
                                      {"activityStart", nullptr},
                                      {"chargesVat", "NO"},
                                      {"declarationPeriod", nullptr},
                                      {"secondMicroActivity", nullptr}},
                                     true);
  // A company outside the micro regime that charges no VAT matches no row. That is a valid
  // outcome, so the status is OK with an empty list, unlike the cases above that carry a reason.
  const auto empty = preview_rates(none, "2026-12-21", "");
  EXPECT_EQ(empty["status"], "OK");
  EXPECT_TRUE(empty["rates"].empty());
}

// A PNG as a canvas encodes it: a stroke of ink on a transparent background.
std::string canvas_png(int width, int height) {
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
  cairo_t* cr = cairo_create(surface);
  cairo_set_line_width(cr, 3);
  cairo_move_to(cr, 1, 1);
  cairo_line_to(cr, width - 1, height - 1);
  cairo_stroke(cr);
  std::string png;
  // Cairo hands over the file in pieces through a C callback, so the lambda captures nothing and
  // receives the string through the closure pointer, appending each piece.
  cairo_surface_write_to_png_stream(
      surface,
      [](void* out, const unsigned char* data, unsigned int length) {
        static_cast<std::string*>(out)->append(reinterpret_cast<const char*>(data), length);
        return CAIRO_STATUS_SUCCESS;
      },
      &png);
  cairo_destroy(cr);
  cairo_surface_destroy(surface);
  return png;
}

std::string be32(std::uint32_t v) {
  // PNG stores its integers with the highest byte first: 260 becomes 0, 0, 1, 4.
  return {char(v >> 24), char((v >> 16) & 0xFF), char((v >> 8) & 0xFF), char(v & 0xFF)};
}
// A chunk with its length and checksum, as a writer makes it (or with a wrong checksum).
std::string chunk(const std::string& type, const std::string& data, bool good_crc = true) {
  // The checksum covers the type and the data but not the length, so those two are joined before
  // it is computed. Flipping its lowest bit is enough to make it wrong.
  const std::string body = type + data;
  auto crc = std::uint32_t(crc32(0, reinterpret_cast<const Bytef*>(body.data()), uInt(body.size())));
  return be32(std::uint32_t(data.size())) + body + be32(good_crc ? crc : crc ^ 1);
}
// The file with its header chunk (bytes 8 to 33) announcing another size, checksum made anew.
std::string announcing(std::string png, std::uint32_t width, std::uint32_t height) {
  // The 25 bytes replaced are the chunk's length, type, 13 bytes of data and checksum. Width and
  // height take the first eight data bytes; the five that follow, from offset 24, are carried over
  // from the original.
  return png.replace(8, 25, chunk("IHDR", be32(width) + be32(height) + png.substr(24, 5)));
}
// find lands on the chunk's type, and its length field takes the four bytes before, so this is the
// offset where the whole chunk begins.
size_t idat_at(const std::string& png) { return png.find("IDAT") - 4; }

TEST(CompanyRules, SignatureImageIsAWholePngWithinTheDrawnBounds) {
  const PngBounds bounds{50, 20, 2000, 1000};
  const auto good = canvas_png(260, 90);
  // The length is given explicitly because the text contains a null byte, where a plain C string
  // would end: 5 + 1 + 9 = 15.
  const std::string text_chunk = chunk("tEXt", std::string("Title\0Signature", 15));
  // Both ends of each range are tried: the limits themselves pass, and one pixel beyond gives
  // OutOfBounds. Extra chunks go in at offset 33, after the 8-byte signature and 25-byte header
  // chunk; the final 12 bytes are the empty end chunk. The 260 × 91 header has a correct checksum,
  // so only comparing it with the image data exposes it.
  struct {
    const char* what;
    std::string bytes;
    PngCheck expected;
  } cases[] = {
      {"a drawn signature", good, PngCheck::Ok},
      {"the smallest canvas", canvas_png(50, 20), PngCheck::Ok},
      {"the largest output", canvas_png(2000, 1000), PngCheck::Ok},
      {"an intact text chunk", std::string(good).insert(33, text_chunk), PngCheck::Ok},
      {"narrower than the smallest canvas", canvas_png(49, 20), PngCheck::OutOfBounds},
      {"lower than the smallest canvas", canvas_png(50, 19), PngCheck::OutOfBounds},
      {"wider than the output limit", canvas_png(2001, 20), PngCheck::OutOfBounds},
      {"higher than the output limit", canvas_png(50, 1001), PngCheck::OutOfBounds},
      {"a header announcing 100 000 × 100 000 pixels", announcing(good, 100000, 100000), PngCheck::OutOfBounds},
      {"cut in the middle of its image data", good.substr(0, idat_at(good) + 40), PngCheck::NotPng},
      {"without its end chunk", good.substr(0, good.size() - 12), PngCheck::NotPng},
      {"its last byte missing", good.substr(0, good.size() - 1), PngCheck::NotPng},
      {"the header alone", good.substr(0, 33), PngCheck::NotPng},
      {"a byte of the image data changed",
       [&] {
         auto b = good;
         // Twenty bytes in is past the chunk's 8 bytes of length and type, so image data changes
         // while its stored checksum does not.
         b[idat_at(good) + 20] ^= 0x55;
         return b;
       }(),
       PngCheck::NotPng},
      {"the image data's checksum wrong",
       [&] {
         auto b = good;
         // The end chunk takes the last 12 bytes, so the 13th from the end is the last byte of the
         // checksum before it.
         b[b.size() - 13] ^= 1;
         return b;
       }(),
       PngCheck::NotPng},
      {"a text chunk with a wrong checksum", std::string(good).insert(33, chunk("tEXt", "Title", false)),
       PngCheck::NotPng},
      {"a header announcing another size than its data", announcing(good, 260, 91), PngCheck::NotPng},
      {"a GIF", "GIF89a" + good.substr(6), PngCheck::NotPng},
      {"nothing", "", PngCheck::NotPng},
  };
  for (const auto& c : cases) EXPECT_EQ(check_png(c.bytes, bounds), c.expected) << c.what;
}

TEST(CompanyRules, InvoiceReadingFindsSoldLinesAndPassesOverOverlongOnes) {
  // Four lines count as sold; the total and VAT lines have prices but must be left out. The
  // "Forfait" line is exactly 4096 bytes in UTF-8: 8 for the word and space, 4076 letters, and 12
  // for the price part, where the euro sign takes three.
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
  // The overlong label is cut to 2000 bytes in the reading and much shorter again in the offer
  // below, while its price of 1000 cents survives both cuts.
  EXPECT_EQ(reading["lines"][3]["label"].get<std::string>().size(), 2000u);
  const auto result = extraction_of(reading, true);
  ASSERT_EQ(result["ok"], true);
  // Prices become whole cents: "1 200,50" takes the space as a thousands separator and the comma
  // as the decimal mark, giving 120050, and "30 EUR" without decimals gives 3000. The separator
  // before the price is not part of the label.
  EXPECT_EQ(result["extraction"]["offers"], json::parse(R"([
      {"label": "Pose de carrelage", "priceCents": 4500},
      {"label": "Rénovation salle de bain", "priceCents": 120050},
      {"label": "Déplacement", "priceCents": 3000},
      {"label": "Forfait bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb", "priceCents": 1000}])"));
  // Text that does not look like an invoice and a file giving no lines have separate reasons, so
  // the two failures can be told apart.
  EXPECT_EQ(extraction_of(read_invoice_lines({"Compte rendu de réunion"}), true)["reason"], "PAS_UNE_FACTURE");
  EXPECT_EQ(extraction_of(read_invoice_lines({}), false)["reason"], "ILLISIBLE");
}
