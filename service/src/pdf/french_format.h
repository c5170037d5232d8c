#pragma once
// French display of values on printed documents and in prepared e-mails, the
// same texts the program's screens show: groups of digits separated by an
// ordinary space, a decimal comma, "€" after the amount.
#include <cstdint>
#include <string>

namespace pelmar {

// 123456 → "1 234,56 €"; -5 → "-0,05 €".
std::string format_euros(std::int64_t cents);
// 2000 → "20 %"; 550 → "5,50 %".
std::string format_rate(std::int64_t bp);
// A deposit's percentage without trailing zero: 3000 → "30 %", 1250 → "12,5 %".
std::string format_deposit_percent(std::int64_t bp);
// 1500 → "1,5"; 1234000 → "1 234".
std::string format_quantity(std::int64_t milli);
// 1500 HEURE → "1,5 heure"; plural from two units on.
std::string format_quantity_unit(std::int64_t milli, const std::string& unit);
// "2026-01-31" → "31/01/2026"; anything else is returned as is.
std::string format_date(const std::string& calendar_date);

}  // namespace pelmar
