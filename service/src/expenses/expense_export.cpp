/*
 * Writes an expenses page as semicolon-separated text with a byte order mark, a fixed header and
 * CRLF line ends. Values are first turned into plain strings, then each one passes through the
 * same quoting.
 */
#include "expenses/expense_export.h"

namespace pelmar {

namespace {
using nlohmann::json;

// Every field quoted, a leading = + - @ neutralised so a spreadsheet never reads it as a formula.
std::string field(const std::string& text) {
  std::string out = "\"";
  if (!text.empty() && (text[0] == '=' || text[0] == '+' || text[0] == '-' || text[0] == '@')) out += '\'';
  for (char c : text) {
    // A quote inside the text is doubled, as CSV requires: 5" pipe becomes "5"" pipe".
    if (c == '"') out += '"';
    out += c;
  }
  return out + "\"";
}

std::string euros(std::int64_t cents) {
  if (cents < 0) cents = -cents;
  const auto units = std::to_string(cents / 100);
  // Adding 100 keeps the leading zero: 1205 cents leave 5, then "105", then "05", which gives
  // 12,05.
  const auto rest = std::to_string(100 + cents % 100).substr(1);
  return units + "," + rest;
}

// Null or any other non-string value gives an empty cell.
std::string text_of(const json& v) { return v.is_string() ? v.get<std::string>() : ""; }
}  // namespace

std::string expenses_csv(const json& page) {
  std::string out = "\xEF\xBB\xBF";
  out +=
      "\"Date\";\"Source\";\"Fournisseur\";\"Libellé\";\"Montant payé\";\"Statut\";\"Catégorie\";\"Motif\";\"Compté\"\r\n";
  for (const auto& r : page["rows"]) {
    // The order must match the header above, as nothing else ties a cell to its column.
    const std::vector<std::string> cells = {
        text_of(r["on"]),
        text_of(r["source"]),
        text_of(r["supplier"]),
        text_of(r["label"]),
        r["ttcCents"].is_number() ? euros(r["ttcCents"].get<std::int64_t>()) : "",
        text_of(r["status"]),
        text_of(r["category"]),
        text_of(r["notReason"]),
        r["countedCents"].is_number() ? euros(r["countedCents"].get<std::int64_t>()) : "",
    };
    for (size_t i = 0; i < cells.size(); ++i) out += (i ? ";" : "") + field(cells[i]);
    out += "\r\n";
  }
  return out;
}

}  // namespace pelmar
