// The shared value rules, checked against the same tables of cases as the program.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>

#include "common/numbers.h"
#include "common/text_rules.h"
#include "common/value_rules.h"

namespace {

using nlohmann::json;
using namespace pelmar;

// Uses EXPECT because ASSERT cannot be used in a function that returns a value. A missing file
// gives an empty array: the caller's loop then does nothing, but the test has already failed. An
// empty table is a failure as well, since otherwise it would pass without checking anything.
json load_cases(const std::string& name) {
  std::ifstream in(std::string(PELMAR_CONTRACTS_DIR) + "/values/" + name);
  EXPECT_TRUE(in) << "missing contracts/values/" << name;
  if (!in) return json::array();
  auto cases = json::parse(in)["cases"];
  EXPECT_FALSE(cases.empty()) << name << " has no cases";
  return cases;
}

// A null amount in the table marks a text that must be refused.
TEST(SharedValues, Amounts) {
  for (const auto& c : load_cases("amounts.json")) {
    SCOPED_TRACE(c.dump());
    auto cents = parse_amount_cents(c["text"].get<std::string>());
    if (c["cents"].is_null()) {
      EXPECT_FALSE(cents.has_value());
    } else {
      // Compared as optionals, so a missing result fails the check and is never dereferenced.
      EXPECT_EQ(cents, std::optional<int64_t>(c["cents"].get<int64_t>()));
    }
  }
}

// The unit goes in with the text, as it is part of the rule. A refusal must give the expected
// error and no quantity.
TEST(SharedValues, Quantities) {
  for (const auto& c : load_cases("quantities.json")) {
    SCOPED_TRACE(c.dump());
    auto q = parse_quantity_milli(c["text"].get<std::string>(), c["unit"].get<std::string>());
    if (c.contains("error")) {
      EXPECT_FALSE(q.milli.has_value());
      EXPECT_EQ(q.error, c["error"].get<std::string>());
    } else {
      EXPECT_EQ(q.milli, std::optional<int64_t>(c["milli"].get<int64_t>()));
    }
  }
}

// Three outcomes are told apart: an error, an accepted text with a value, and an accepted text
// with none, which the table writes as null.
TEST(SharedValues, Texts) {
  for (const auto& c : load_cases("texts.json")) {
    SCOPED_TRACE(c.dump());
    auto variant = text_variant_named(c["variant"].get<std::string>());
    // Stops at an unknown variant name, because the next line dereferences it.
    ASSERT_TRUE(variant.has_value());
    TextRule rule{*variant, c["min"].get<size_t>(), c["max"].get<size_t>(), c["required"].get<bool>()};
    auto r = check_text(c["input"].get<std::string>(), rule);
    if (c.contains("error")) {
      EXPECT_EQ(r.error, c["error"].get<std::string>());
    } else {
      EXPECT_TRUE(r.ok()) << r.error;
      if (c["value"].is_null()) {
        EXPECT_FALSE(r.value.has_value());
      } else {
        EXPECT_EQ(r.value, std::optional<std::string>(c["value"].get<std::string>()));
      }
    }
  }
}

// A case with no "valid" key counts as valid and must give the expected value. For refused
// addresses the error code is not compared.
TEST(SharedValues, Emails) {
  for (const auto& c : load_cases("emails.json")) {
    SCOPED_TRACE(c.dump());
    auto r = check_email(c["input"].get<std::string>());
    if (c.value("valid", true)) {
      EXPECT_EQ(r.value, std::optional<std::string>(c["value"].get<std::string>()));
    } else {
      EXPECT_FALSE(r.ok());
    }
  }
}

// Each kind in the table picks its rule by name, and the shared signature lets one loop run them
// all. A new kind in the file needs an entry here.
TEST(SharedValues, Identifiers) {
  const std::map<std::string, std::function<ValueCheck(std::string_view)>> rules = {
      {"siret", check_siret},
      {"siren", check_siren},
      {"sixDigitCode", check_six_digit_code},
      {"postalCode", check_postal_code},
      {"uuid", check_uuid},
      {"instant", check_instant},
      {"date", check_date},
      {"date2000", check_date_2000},
      {"date1900", check_date_1900},
      {"month", check_month},
      {"timeOfDay", check_time_of_day},
  };
  for (const auto& c : load_cases("identifiers.json")) {
    SCOPED_TRACE(c.dump());
    auto rule = rules.find(c["kind"].get<std::string>());
    // An unknown kind stops the test instead of being skipped, and keeps the end iterator from
    // being dereferenced.
    ASSERT_NE(rule, rules.end()) << "no rule for this kind";
    auto r = rule->second(c["input"].get<std::string>());
    EXPECT_EQ(r.ok(), c["valid"].get<bool>()) << r.error;
    // Value and error are compared only where the case gives them; whether the input is accepted
    // is checked for every case.
    if (c.contains("value")) {
      EXPECT_EQ(r.value, std::optional<std::string>(c["value"].get<std::string>()));
    }
    if (c.contains("error")) {
      EXPECT_EQ(r.error, c["error"].get<std::string>());
    }
  }
}

}  // namespace
