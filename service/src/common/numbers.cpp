#include "common/numbers.h"

#include <array>

#include "common/utf.h"

namespace pelmar {

namespace {
// Reads `digits[sep decimals]` after white space is removed; returns the value scaled by 10^max_decimals.
std::optional<std::int64_t> parse_scaled(std::string_view text, int max_decimals) {
  auto decoded = decode_utf8(text);
  if (!decoded) return std::nullopt;
  std::u32string s = strip_js_spaces(*decoded);
  size_t i = 0;
  std::int64_t whole = 0;
  // At most 7 whole digits and max_decimals decimals: stop as soon as a limit is passed, so that
  // a long run of digits can never overflow the accumulators.
  while (i < s.size() && s[i] >= '0' && s[i] <= '9') {
    if (i == 7) return std::nullopt;
    whole = whole * 10 + (s[i++] - '0');
  }
  if (i == 0) return std::nullopt;
  std::int64_t fraction = 0;
  int decimals = 0;
  if (i < s.size()) {
    if (s[i] != ',' && s[i] != '.') return std::nullopt;
    ++i;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') {
      if (decimals == max_decimals) return std::nullopt;
      fraction = fraction * 10 + (s[i++] - '0');
      ++decimals;
    }
    if (decimals == 0 || i != s.size()) return std::nullopt;
  }
  for (int k = decimals; k < max_decimals; ++k) fraction *= 10;
  std::int64_t scale = 1;
  for (int k = 0; k < max_decimals; ++k) scale *= 10;
  return whole * scale + fraction;
}

constexpr std::array<std::string_view, 9> kUnits = {"PIECE", "HEURE", "JOUR",  "M2",     "M3",
                                                    "METRE", "KG",    "LITRE", "FORFAIT"};
}  // namespace

std::optional<std::int64_t> parse_amount_cents(std::string_view text) { return parse_scaled(text, 2); }

bool is_unit(std::string_view unit) {
  for (auto u : kUnits)
    if (u == unit) return true;
  return false;
}

bool unit_allows_fractions(std::string_view unit) { return unit != "PIECE" && unit != "FORFAIT"; }

QuantityParse parse_quantity_milli(std::string_view text, std::string_view unit) {
  auto milli = parse_scaled(text, 3);
  if (!milli || *milli > 1'000'000'000) return {std::nullopt, "QUANTITE_INVALIDE"};
  if (!unit_allows_fractions(unit) && *milli % 1000 != 0) return {std::nullopt, "UNITE_ENTIERE"};
  return {milli, ""};
}

}  // namespace pelmar
