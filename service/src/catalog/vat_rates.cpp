#include "catalog/vat_rates.h"

#include <array>

namespace pelmar {

namespace {
constexpr std::array<std::string_view, 6> kCategories = {"NORMAL", "INTERMEDIAIRE", "REDUIT",
                                                         "PARTICULIER", "DOM_1_75", "DOM_1_05"};
}

bool is_vat_category(std::string_view word) {
  for (auto c : kCategories)
    if (c == word) return true;
  return false;
}

// Rates of the general tax code: metropolitan France (articles 278 to 281 nonies) and the
// overseas departments where VAT applies (article 296); none in Guyane and Mayotte (article 294).
std::vector<VatOption> vat_options(std::string_view territory) {
  if (territory == "REUNION" || territory == "GUADELOUPE" || territory == "MARTINIQUE") {
    return {{"NORMAL", 850, "Taux normal"},
            {"REDUIT", 210, "Taux réduit"},
            {"DOM_1_75", 175, "Taux réduit outre-mer"},
            {"DOM_1_05", 105, "Taux particulier outre-mer"}};
  }
  if (territory == "GUYANE" || territory == "MAYOTTE") return {{"NORMAL", 0, "TVA non applicable"}};
  return {{"NORMAL", 2000, "Taux normal"},
          {"INTERMEDIAIRE", 1000, "Taux intermédiaire"},
          {"REDUIT", 550, "Taux réduit"},
          {"PARTICULIER", 210, "Taux particulier"}};
}

std::optional<VatOption> vat_option(std::string_view territory, std::string_view category) {
  for (auto& o : vat_options(territory))
    if (o.category == category) return o;
  return std::nullopt;
}

}  // namespace pelmar
