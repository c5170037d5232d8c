/*
 * Turns scaled integers (hundredths, or thousandths for quantities) into French text without
 * floating point. Each number formatter takes the sign from the input and the digits from its
 * magnitude, because the division alone would lose the sign of a value such as -5 cents.
 */
#include "pdf/french_format.h"

#include <map>

namespace pelmar {

namespace {
std::string grouped(std::uint64_t whole) {
  std::string digits = std::to_string(whole);
  std::string out;
  for (size_t i = 0; i < digits.size(); ++i) {
    // A space goes in wherever a multiple of three digits remains: 1234567 gets one before the 2
    // and one before the 5.
    if (i > 0 && (digits.size() - i) % 3 == 0) out.push_back(' ');
    out.push_back(digits[i]);
  }
  return out;
}

// Adding one before negating keeps the smallest int64 from overflowing; the one is given back in
// unsigned arithmetic.
std::uint64_t magnitude(std::int64_t v) { return v < 0 ? std::uint64_t(-(v + 1)) + 1 : std::uint64_t(v); }

std::string two(std::uint64_t v) { return (v < 10 ? "0" : "") + std::to_string(v); }
}  // namespace

std::string format_euros(std::int64_t cents) {
  const auto abs = magnitude(cents);
  return (cents < 0 ? "-" : "") + grouped(abs / 100) + "," + two(abs % 100) + " €";
}

std::string format_rate(std::int64_t bp) {
  const auto abs = magnitude(bp);
  const std::string whole = (bp < 0 ? "-" : "") + std::to_string(abs / 100);
  return abs % 100 == 0 ? whole + " %" : whole + "," + two(abs % 100) + " %";
}

std::string format_deposit_percent(std::int64_t bp) {
  const auto abs = magnitude(bp);
  std::string text = bp < 0 ? "-" : "";
  text += std::to_string(abs / 100);
  if (abs % 100 != 0) {
    text += ",";
    // 1250 leaves 50, printed as "5"; 1205 leaves 5, which needs both digits, "05".
    text += abs % 10 == 0 ? std::to_string(abs % 100 / 10) : two(abs % 100);
  }
  text += " %";
  return text;
}

std::string format_quantity(std::int64_t milli) {
  const auto abs = magnitude(milli);
  std::string fraction = std::to_string(abs % 1000);
  // The zeros in front carry the value: 1050 leaves "50", padded to "050", then trimmed to "05"
  // for "1,05".
  fraction = std::string(3 - fraction.size(), '0') + fraction;
  while (!fraction.empty() && fraction.back() == '0') fraction.pop_back();
  const std::string whole = (milli < 0 ? "-" : "") + grouped(abs / 1000);
  return fraction.empty() ? whole : whole + "," + fraction;
}

std::string format_quantity_unit(std::int64_t milli, const std::string& unit) {
  static const std::map<std::string, std::pair<std::string, std::string>> words = {
      {"PIECE", {"pièce", "pièces"}}, {"HEURE", {"heure", "heures"}}, {"JOUR", {"jour", "jours"}},
      {"M2", {"m²", "m²"}},           {"M3", {"m³", "m³"}},           {"METRE", {"mètre", "mètres"}},
      {"KG", {"kg", "kg"}},           {"LITRE", {"litre", "litres"}}, {"FORFAIT", {"forfait", "forfaits"}},
  };
  auto it = words.find(unit);
  // An unknown unit is left out and the bare quantity returned.
  if (it == words.end()) return format_quantity(milli);
  // The plural goes by magnitude: 1999 stays singular, 2000 and -2000 do not.
  return format_quantity(milli) + " " + (magnitude(milli) >= 2000 ? it->second.second : it->second.first);
}

std::string format_date(const std::string& d) {
  // Only the length and the two dashes are checked, not that the rest are digits.
  if (d.size() != 10 || d[4] != '-' || d[7] != '-') return d;
  return d.substr(8, 2) + "/" + d.substr(5, 2) + "/" + d.substr(0, 4);
}

}  // namespace pelmar
