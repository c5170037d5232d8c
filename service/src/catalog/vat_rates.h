#pragma once
// The VAT categories an organisation may use, with their rates: those it confirmed
// with its tax answers, or, until then, the metropolitan reference rates in force.
#include <SQLiteCpp/SQLiteCpp.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/clock.h"

namespace pelmar {

struct VatOption {
  std::string category;
  std::int64_t rate_bp;
  std::string label;
};

struct VatOptions {
  bool confirmed = false;
  bool charges_vat = true;
  // In the order to offer them; NORMAL is always among them, so that a business
  // without VAT (or a territory without VAT) can still save its items.
  std::vector<VatOption> options;
  std::optional<VatOption> find(std::string_view category) const;
};

bool is_vat_category(std::string_view word);
// What the organisation may use now, with the flags the program reads (`vatCategories`).
VatOptions vat_options(SQLite::Database& db, const std::string& organization_id, TimePoint now);
// The reference VAT rows in force in a territory on a date, NORMAL always among them.
std::vector<VatOption> vat_options(std::string_view territory, const std::string& date);
std::optional<VatOption> vat_option(std::string_view territory, std::string_view category, const std::string& date);
// The same on today's date in Paris by the system clock, for callers without the organisation's clock.
std::vector<VatOption> vat_options(std::string_view territory);
std::optional<VatOption> vat_option(std::string_view territory, std::string_view category);

}  // namespace pelmar
