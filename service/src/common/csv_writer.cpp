/*
 * Builds the file in one string: each `row` sends its fields through `csv_field` for quoting and
 * appends them.
 */
#include "common/csv_writer.h"

#include <regex>

namespace pelmar {

namespace {
bool plain_amount(std::string_view v) {
  // "-12,50" matches and keeps its bare minus sign; "-1+2" does not, so `csv_field` puts an
  // apostrophe before it.
  static const std::regex amount(R"(-?[0-9]{1,15}(,[0-9]{1,2})?)");
  return std::regex_match(v.begin(), v.end(), amount);
}

bool formula_start(char c) { return c == '=' || c == '+' || c == '-' || c == '@' || c == '\t' || c == '\r'; }
}  // namespace

CsvWriter::CsvWriter() : out_("\xEF\xBB\xBF") {}

void CsvWriter::row(const std::vector<std::string>& fields) {
  for (size_t i = 0; i < fields.size(); ++i) {
    if (i) out_ += ';';
    out_ += csv_field(fields[i]);
  }
  out_ += "\r\n";
}

std::string csv_field(std::string_view value) {
  std::string out = "\"";
  if (!value.empty() && formula_start(value.front()) && !plain_amount(value)) out += '\'';
  for (char c : value) {
    // A quote inside a field is doubled, so it does not end the field.
    if (c == '"') out += '"';
    out += c;
  }
  out += '"';
  return out;
}

std::string csv_amount(long long cents) {
  const bool negative = cents < 0;
  // Subtracting as unsigned also holds for the smallest long long, whose negation would overflow.
  const unsigned long long magnitude = negative ? 0ULL - static_cast<unsigned long long>(cents) : cents;
  std::string cents_part = std::to_string(magnitude % 100);
  if (cents_part.size() < 2) cents_part.insert(0, 1, '0');
  // The sign is written apart because -5 cents has a whole part of 0: "-0,05".
  return (negative ? "-" : "") + std::to_string(magnitude / 100) + "," + cents_part;
}

}  // namespace pelmar
