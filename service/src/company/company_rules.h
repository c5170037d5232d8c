#pragma once
// Pure rules of the company setup, shared with the program through contracts/company.json:
// the territory of a postal code, the trade pack of an activity code, the legal forms.
#include <optional>
#include <string>
#include <string_view>

namespace pelmar {

// The territory of a company postal code; none for a code that is not five digits,
// or for an overseas code outside the five departments.
std::optional<std::string> territory_of_postal_code(std::string_view postal_code);
bool is_corsican_postal_code(std::string_view postal_code);
// The trade pack suggested by a NAF code under its nomenclature (`NAFRev2` or `NAF2025`).
std::optional<std::string> trade_pack_of_naf(std::string_view naf_code, std::string_view nomenclature);
bool is_naf_code(std::string_view code);
bool is_trade_pack(std::string_view word);
// "Entrepreneur individuel", … ; a code outside the table reads "Autre forme".
std::string legal_form_label(std::string_view code);
// Europe/Paris for metropolitan France, the overseas department's own zone otherwise.
std::string time_zone_of_territory(std::string_view territory);

}  // namespace pelmar
