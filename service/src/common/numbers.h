#pragma once
// Amounts and quantities as the user types them, read into integers.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace pelmar {

// Cents, or nullopt for anything but 1 to 7 digits with an optional separator and 1 or 2 decimals.
std::optional<std::int64_t> parse_amount_cents(std::string_view text);

struct QuantityParse {
  std::optional<std::int64_t> milli;
  std::string error;  // QUANTITE_INVALIDE or UNITE_ENTIERE
};

bool unit_allows_fractions(std::string_view unit);
bool is_unit(std::string_view unit);
QuantityParse parse_quantity_milli(std::string_view text, std::string_view unit);

}  // namespace pelmar
