#pragma once
// The VAT categories an organisation may use, with their rates: those it confirmed
// with its tax answers, or, until then (and without VAT), the reference rows in force
// on the organisation's today, by the service's one clock.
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

// What the owner confirmed with the tax answers: whether VAT is charged and, when it is, the
// confirmed VAT rows (NORMAL always among them). Nothing is confirmed before the tax step.
struct ConfirmedVat {
  bool confirmed = false;
  bool charges_vat = true;  // assumed until the answers say otherwise
  std::string territory = "FR_METRO";
  std::vector<VatOption> options;
  // The rate a draft line of that category takes: none before confirmation, without VAT, or
  // for a category the confirmed rows do not offer.
  std::optional<std::int64_t> rate_of(std::string_view category) const;
  // The rate of that category on a date (an invoice's date of work): the territory's reference
  // row in force that day, else the confirmed one. None when `rate_of` gives none.
  std::optional<std::int64_t> rate_on(std::string_view category, const std::string& date) const;
};

bool is_vat_category(std::string_view word);
ConfirmedVat confirmed_vat(SQLite::Database& db, const std::string& organization_id);
// What the organisation may use now, with the flags the program reads (`vatCategories`).
VatOptions vat_options(SQLite::Database& db, const std::string& organization_id, TimePoint now);
// The reference VAT rows in force in a territory on a date, NORMAL always among them.
std::vector<VatOption> vat_options(std::string_view territory, const std::string& date);

}  // namespace pelmar
