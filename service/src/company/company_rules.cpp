/*
 * Answers small questions about French company data from fixed tables and string tests, without
 * any state. Postal codes lead to a territory, and territory words lead to a time zone; activity
 * codes are normalised, checked for form, then reduced to a two-digit division that selects a
 * trade pack. Unknown input is an ordinary result here: an empty optional, false or a default
 * label or zone.
 */
#include "company/company_rules.h"

#include <array>
#include <cctype>
#include <utility>

namespace pelmar {

namespace {
// True for an empty text, so callers check the length as well.
bool all_digits(std::string_view s) {
  for (char c : s)
    if (c < '0' || c > '9') return false;
  return true;
}

// Both ends are included. The ranges do not overlap, so their order in the table has no effect,
// and a division in a gap, such as 44, has no pack.
struct DivisionRange {
  int from, to;
  const char* pack;
};
// Divisions of the French activity nomenclature by the name the trade gives its jobs.
constexpr std::array<DivisionRange, 10> kDivisions = {{{41, 43, "CHANTIER"},
                                                       {33, 33, "INTERVENTION"},
                                                       {80, 81, "INTERVENTION"},
                                                       {95, 96, "INTERVENTION"},
                                                       {10, 32, "COMMANDE"},
                                                       {45, 45, "COMMANDE"},
                                                       {46, 47, "COMMANDE"},
                                                       {62, 66, "DOSSIER"},
                                                       {69, 75, "DOSSIER"},
                                                       {85, 88, "DOSSIER"}}};

// Codes are kept as text so that "0000" keeps its zeros. Its label is also the fallback of
// legal_form_label, and share_capital_required compares against that wording.
constexpr std::array<std::pair<const char*, const char*>, 9> kLegalForms = {{{"1000", "Entrepreneur individuel"},
                                                                             {"5498", "EURL"},
                                                                             {"5499", "SARL"},
                                                                             {"5710", "SAS"},
                                                                             {"5720", "SASU"},
                                                                             {"5202", "SNC"},
                                                                             {"6540", "SCI"},
                                                                             {"9220", "Association"},
                                                                             {"0000", "Autre forme"}}};
}  // namespace

std::optional<std::string> territory_of_postal_code(std::string_view code) {
  if (code.size() != 5 || !all_digits(code)) return std::nullopt;
  // Overseas codes need a third digit: 97400 gives REUNION, while 97500 or 98800 gives none
  // instead of falling through to metropolitan France.
  if (code.substr(0, 2) == "97" || code.substr(0, 2) == "98") {
    const auto head = code.substr(0, 3);
    if (head == "971") return "GUADELOUPE";
    if (head == "972") return "MARTINIQUE";
    if (head == "973") return "GUYANE";
    if (head == "974") return "REUNION";
    if (head == "976") return "MAYOTTE";
    return std::nullopt;
  }
  // Corsican codes such as 20000 land here too; is_corsican_postal_code tells them apart.
  return "FR_METRO";
}

bool is_corsican_postal_code(std::string_view code) {
  return code.size() == 5 && all_digits(code) && code.substr(0, 2) == "20";
}

// Accepts "4332A" and "43.32A". The letter must already be a capital, and the length is tested
// before any character is indexed.
bool is_naf_code(std::string_view c) {
  auto digit = [](char x) { return x >= '0' && x <= '9'; };
  if (c.size() == 5) return digit(c[0]) && digit(c[1]) && digit(c[2]) && digit(c[3]) && c[4] >= 'A' && c[4] <= 'Z';
  if (c.size() == 6)
    return digit(c[0]) && digit(c[1]) && c[2] == '.' && digit(c[3]) && digit(c[4]) && c[5] >= 'A' && c[5] <= 'Z';
  return false;
}

std::optional<std::string> trade_pack_of_naf(std::string_view naf_code, std::string_view nomenclature) {
  // Outer spaces and lower case are forgiven before the check: " 43.32a " becomes "43.32A",
  // division 43, hence CHANTIER.
  std::string code;
  size_t b = 0, e = naf_code.size();
  while (b < e && std::isspace(static_cast<unsigned char>(naf_code[b]))) ++b;
  while (e > b && std::isspace(static_cast<unsigned char>(naf_code[e - 1]))) --e;
  for (size_t i = b; i < e; ++i) code += char(std::toupper(static_cast<unsigned char>(naf_code[i])));
  if (!is_naf_code(code)) return std::nullopt;
  const int division = (code[0] - '0') * 10 + (code[1] - '0');
  // The 2025 nomenclature moved the motor trade (division 45) elsewhere.
  if (nomenclature == "NAF2025" && division == 45) return std::nullopt;
  // Any other nomenclature name, an empty one included, suggests nothing even when the division is
  // in the table.
  if (nomenclature != "NAF2025" && nomenclature != "NAFRev2") return std::nullopt;
  for (const auto& d : kDivisions)
    if (division >= d.from && division <= d.to) return std::string(d.pack);
  return std::nullopt;
}

// These words must stay in step with the packs of kDivisions. The match is exact, with no trimming
// or change of case.
bool is_trade_pack(std::string_view w) {
  return w == "CHANTIER" || w == "INTERVENTION" || w == "COMMANDE" || w == "DOSSIER";
}

std::string legal_form_label(std::string_view code) {
  for (const auto& [c, label] : kLegalForms)
    if (code == c) return label;
  return "Autre forme";
}

std::string time_zone_of_territory(std::string_view t) {
  if (t == "REUNION") return "Indian/Reunion";
  if (t == "GUADELOUPE") return "America/Guadeloupe";
  if (t == "MARTINIQUE") return "America/Martinique";
  if (t == "GUYANE") return "America/Cayenne";
  if (t == "MAYOTTE") return "Indian/Mayotte";
  // Serves FR_METRO and also any word not listed above.
  return "Europe/Paris";
}

}  // namespace pelmar
