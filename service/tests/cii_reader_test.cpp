// Reading suppliers' structured invoices: what is read back, what is marked to check, and what a
// hostile file gets (nothing).
#include "einvoice/cii_reader.h"

#include <gtest/gtest.h>

#include "cii_fixtures.h"

namespace pelmar {
namespace {
using testing::cii_xml;
using testing::CiiFixture;

TEST(CiiReader, ReadsTotalsSignsAndMarksWhatToCheck) {
  struct Case {
    const char* name;
    CiiFixture fixture;
    std::optional<std::int64_t> ttc;
    bool credit_note;
    bool to_check;
    const char* currency;
  };
  // Each fixture departs from the default in one respect, so a row's result can be traced to it.
  // The amounts in the credit note stay positive in the XML; type 381 alone makes the reader
  // return -12000.
  CiiFixture credit;
  credit.type = "381";
  CiiFixture usd;
  usd.currency = "USD";
  CiiFixture no_total;
  // The amount due still says 120.00, yet the total is expected to be empty: the reader must not
  // fill it from there.
  no_total.with_total = false;
  CiiFixture wrong_sum;
  // 100.00 + 20.00 is not 121.00. The stated total is still returned, as 12100, and only marked to
  // check.
  wrong_sum.ttc = "121.00";
  CiiFixture unreadable;
  unreadable.vat = "20,00";
  CiiFixture fractions;
  fractions.ht = "100.0";
  fractions.vat = "20.000";
  const Case cases[] = {
      {"invoice", {}, 12000, false, false, "EUR"},
      {"credit note turns negative", credit, -12000, true, false, "EUR"},
      {"other currency kept", usd, 12000, false, false, "USD"},
      {"no grand total", no_total, std::nullopt, false, true, "EUR"},
      {"totals that do not add up", wrong_sum, 12100, false, true, "EUR"},
      {"an amount with a comma", unreadable, 12000, false, true, "EUR"},
      {"trailing zeros are fine", fractions, 12000, false, false, "EUR"},
  };
  for (const auto& c : cases) {
    const auto read = read_cii(cii_xml(c.fixture));
    ASSERT_TRUE(read) << c.name;
    EXPECT_EQ(read->total_ttc_cents, c.ttc) << c.name;
    EXPECT_EQ(read->is_credit_note, c.credit_note) << c.name;
    EXPECT_EQ(read->amounts_to_check, c.to_check) << c.name;
    // A missing currency becomes an empty string here and fails the row.
    EXPECT_EQ(read->currency.value_or(""), c.currency) << c.name;
  }
  const auto plain = read_cii(cii_xml());
  EXPECT_EQ(plain->number, "FR-2026-117");
  EXPECT_EQ(plain->seller_name, "Matériaux Roux");
  EXPECT_EQ(plain->seller_siren, "552081317");
  EXPECT_EQ(plain->issue_date, "2026-09-15");
  EXPECT_EQ(plain->due_date, "2026-10-15");
  ASSERT_EQ(plain->vat.size(), 1u);
  // Equal numbers in different units: the rate is 20.00 % in hundredths of a percent, the amount
  // 20.00 € in cents.
  EXPECT_EQ(plain->vat[0].rate_bp, 2000);
  EXPECT_EQ(plain->vat[0].vat_cents, 2000);
}

TEST(CiiReader, RefusesWhatIsNoInvoiceAndNeverExpandsEntities) {
  CiiFixture external;
  external.before_root = "<!DOCTYPE rsm:CrossIndustryInvoice [<!ENTITY x SYSTEM \"file:///etc/passwd\">]>";
  external.seller_text_extra = "&x;";
  CiiFixture internal;
  // This entity is harmless and local, yet the file is refused whole rather than read with the
  // name left unexpanded.
  internal.before_root = "<!DOCTYPE rsm:CrossIndustryInvoice [<!ENTITY x \"Injecté\">]>";
  internal.seller_text_extra = "&x;";
  const struct {
    const char* name;
    std::string xml;
  } cases[] = {
      {"external entity", cii_xml(external)},
      {"internal entity", cii_xml(internal)},
      {"not well-formed", cii_xml().substr(0, 400)},
      {"another root", "<?xml version=\"1.0\"?><Invoice xmlns=\"urn:example:another-invoice-format\"/>"},
      {"empty", ""},
      {"past the size bound", std::string(kCiiMaxBytes + 1, ' ')},
  };
  for (const auto& c : cases) EXPECT_FALSE(read_cii(c.xml)) << c.name;
}

TEST(CiiReader, AmountsInCents) {
  const struct {
    const char* text;
    std::optional<std::int64_t> cents;
  } cases[] = {{"0", 0},
               {"12.3", 1230},
               {"-12.30", -1230},
               {"1234567890.12", 123456789012},
               {"1.005", {}},
               {"1.500", 150},
               {"", {}},
               {".5", {}},
               {"1e3", {}},
               {"12.", {}},
               {"1234567890123", {}},
               {"+7.25", 725}};
  for (const auto& c : cases) EXPECT_EQ(cii_amount_cents(c.text), c.cents) << c.text;
}

}  // namespace
}  // namespace pelmar
