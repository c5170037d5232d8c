// Rules of the invoice settings shared with the program, checked against the same table of cases.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "settings/settings_input.h"

namespace {

using nlohmann::json;

TEST(SettingsRules, VatNumbersAsTheProgramReadsThem) {
  std::ifstream in(std::string(PELMAR_CONTRACTS_DIR) + "/values/vat_numbers.json");
  ASSERT_TRUE(in) << "missing contracts/values/vat_numbers.json";
  const auto cases = json::parse(in)["cases"];
  // Without this, an empty table would let the loop, and so the test, pass with nothing checked.
  ASSERT_FALSE(cases.empty());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.dump());
    const auto normalised = pelmar::normalise_vat_number(c["input"].get<std::string>());
    // A blank input normalises to no number, which counts as valid and is compared with null
    // below.
    const bool valid = !normalised || pelmar::is_vat_number(*normalised);
    EXPECT_EQ(valid, c["valid"].get<bool>());
    if (valid) EXPECT_EQ(normalised ? json(*normalised) : json(nullptr), c["value"]);
  }
}

TEST(SettingsRules, ProposedVatNumberCarriesTheKeyOfTheSiren) {
  struct {
    const char* siren;
    const char* number;
  } cases[] = {{"732829320", "FR44732829320"}, {"000000000", "FR12000000000"}, {"404833048", "FR83404833048"}};
  // The key is (12 + 3 × (SIREN mod 97)) mod 97. For 404833048 the remainder is 56, so 12 + 168 =
  // 180, and 180 mod 97 = 83.
  for (const auto& c : cases) EXPECT_EQ(pelmar::vat_number_of_siren(c.siren), c.number) << c.siren;
}

}  // namespace
