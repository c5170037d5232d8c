#pragma once
// The shared value rules (identifiers, instants, dates, e-mail addresses,
// company numbers, codes). The program checks the same rules before sending.
#include <optional>
#include <string>
#include <string_view>

namespace pelmar {

struct ValueCheck {
  std::optional<std::string> value;  // the normalised value when accepted
  std::string error;                 // French message when refused
  bool ok() const { return value.has_value(); }
};

ValueCheck check_email(std::string_view input);
ValueCheck check_six_digit_code(std::string_view input);
ValueCheck check_siret(std::string_view input);
ValueCheck check_siren(std::string_view input);
ValueCheck check_postal_code(std::string_view input);
ValueCheck check_uuid(std::string_view input);
ValueCheck check_instant(std::string_view input);
ValueCheck check_date(std::string_view input);
// Dates of the stricter contracts: years from 2000 to 2999, or from 1900 to 2099.
ValueCheck check_date_2000(std::string_view input);
ValueCheck check_date_1900(std::string_view input);
ValueCheck check_month(std::string_view input);
ValueCheck check_time_of_day(std::string_view input);

bool is_instant(std::string_view text);
bool is_uuid(std::string_view text);

}  // namespace pelmar
