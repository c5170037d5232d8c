#pragma once
// The VAT categories offered in each territory, with their rates. Rates live
// here only: the program shows and applies what this answers.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pelmar {

struct VatOption {
  std::string category;
  std::int64_t rate_bp;
  std::string label;
};

bool is_vat_category(std::string_view word);
// In the order to offer them; NORMAL is always among them, so that a business
// without VAT (or a territory without VAT) can still save its items.
std::vector<VatOption> vat_options(std::string_view territory);
std::optional<VatOption> vat_option(std::string_view territory, std::string_view category);

}  // namespace pelmar
