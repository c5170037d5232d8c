/*
 * Turns the dates, amounts and labels of statement files into one checked form: YYYY-MM-DD days,
 * signed cents and one-line labels. Text that does not read gives nullopt, or an empty string from
 * the functions that return a plain string. Amounts and labels are decoded to code points first,
 * so that no-break spaces, the euro sign and accented letters compare as single characters. The
 * functions share no state and can be called in any order.
 */
#include "bank/statement_values.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "bank/statement.h"
#include "common/local_times.h"
#include "common/utf.h"

namespace pelmar {

namespace {
bool all_digits(std::string_view s) {
  if (s.empty()) return false;
  for (char c : s)
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
  return true;
}

// Callers pass two or four digits already checked by all_digits, so the sum cannot overflow.
int number(std::string_view s) {
  int n = 0;
  for (char c : s) n = n * 10 + (c - '0');
  return n;
}

// The year range keeps the text at ten characters, which fit the 11 bytes with the final zero;
// parse_day then judges the day itself.
std::optional<std::string> real_day(int year, int month, int day) {
  if (year < 2000 || year > 9999) return std::nullopt;
  char text[11];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d", year, month, day);
  if (!parse_day(text)) return std::nullopt;
  return std::string(text);
}

// Digits of an integer part, either plain or grouped by threes with one kind of separator.
std::optional<std::int64_t> integer_part(std::u32string_view s) {
  if (s.empty()) return std::nullopt;
  std::optional<char32_t> separator;
  std::int64_t value = 0;
  size_t run = 0, groups = 0;
  for (char32_t c : s) {
    if (c >= '0' && c <= '9') {
      value = value * 10 + (c - '0');
      // Checked at each digit, so `value` is at most 10^10 before the next multiplication and
      // cannot overflow however long the text is.
      if (value > kStatementMaxCents) return std::nullopt;
      ++run;
      continue;
    }
    const bool group_mark = c == ' ' || c == 0xa0 || c == 0x202f || c == '.';
    if (!group_mark || (separator && *separator != c)) return std::nullopt;
    separator = c;
    // The first group has one to three digits and later ones exactly three: "1 234 567" reads
    // 1234567, "1234 567" is refused here and "12 34" after the loop.
    if (run == 0 || (groups == 0 ? run > 3 : run != 3)) return std::nullopt;
    ++groups;
    run = 0;
  }
  if (groups > 0 && run != 3) return std::nullopt;
  if (run == 0) return std::nullopt;
  return value;
}
}  // namespace

std::optional<std::string> read_statement_date(std::string_view t) {
  if (t.size() == 10 && t[4] == '-' && t[7] == '-' && all_digits(t.substr(0, 4)) && all_digits(t.substr(5, 2)) &&
      all_digits(t.substr(8, 2)))
    return real_day(number(t.substr(0, 4)), number(t.substr(5, 2)), number(t.substr(8, 2)));
  // The length is tested first so that the substr and index calls below stay within the text.
  if ((t.size() != 10 && t.size() != 8) || !all_digits(t.substr(0, 2)) || !all_digits(t.substr(3, 2)))
    return std::nullopt;
  const char mark = t[2];
  if (t[5] != mark || (mark != '/' && mark != '-' && mark != '.')) return std::nullopt;
  const auto year_text = t.substr(6);
  if (!all_digits(year_text) || (year_text.size() == 2 && mark != '/')) return std::nullopt;
  const int year = year_text.size() == 2 ? 2000 + number(year_text) : number(year_text);
  return real_day(year, number(t.substr(3, 2)), number(t.substr(0, 2)));
}

std::optional<std::int64_t> read_statement_amount(std::string_view text) {
  auto decoded = decode_utf8(text);
  if (!decoded) return std::nullopt;
  std::u32string s = trim_js(*decoded);
  if (!s.empty() && s.back() == U'€') s = trim_js(s.substr(0, s.size() - 1));
  bool negative = false;
  if (!s.empty() && (s[0] == '-' || s[0] == '+' || s[0] == 0x2212)) {
    negative = s[0] != '+';
    s = trim_js(s.substr(1));
  }
  if (s.empty()) return std::nullopt;
  // The decimal mark: a comma wherever there is one, else a point followed by one or two digits.
  size_t mark = s.rfind(',');
  if (mark != std::u32string::npos) {
    if (s.find(',') != mark) return std::nullopt;
  } else {
    const size_t point = s.rfind('.');
    // "12.5" splits at its point, but "1.234" has three digits after it, so the point is left to
    // integer_part as a group mark and gives 1234 units.
    if (point != std::u32string::npos && s.size() - point - 1 >= 1 && s.size() - point - 1 <= 2) mark = point;
  }
  std::u32string_view whole = s, fraction;
  if (mark != std::u32string::npos) {
    // Both parts are views into `s`, which outlives them; s.substr would give a temporary string
    // and leave them dangling.
    whole = std::u32string_view(s).substr(0, mark);
    fraction = std::u32string_view(s).substr(mark + 1);
    if (fraction.empty() || fraction.size() > 2) return std::nullopt;
    for (char32_t c : fraction)
      if (c < '0' || c > '9') return std::nullopt;
  }
  const auto units = integer_part(whole);
  if (!units) return std::nullopt;
  // A single digit counts tens of cents: "12,5" gives 50, then 1200 more, so 1250.
  std::int64_t cents = fraction.empty() ? 0 : (fraction[0] - '0') * 10 + (fraction.size() == 2 ? fraction[1] - '0' : 0);
  if (*units > kStatementMaxCents / 100) return std::nullopt;
  cents += *units * 100;
  if (cents > kStatementMaxCents) return std::nullopt;
  return negative ? -cents : cents;
}

std::string fold_statement_label(std::string_view text, size_t max) {
  auto decoded = decode_utf8(text);
  if (!decoded) return {};
  std::u32string folded;
  bool space = false;
  for (char32_t c : *decoded) {
    const bool blank = is_js_space(c) || c <= 0x1f || (c >= 0x7f && c <= 0x9f);
    if (blank) {
      space = !folded.empty();
      continue;
    }
    // The space is written only once another character follows, so blanks at either end vanish and
    // a run counts once.
    if (space) folded.push_back(' ');
    space = false;
    folded.push_back(c);
  }
  std::u32string cut;
  size_t length = 0;
  for (char32_t c : folded) {
    // A character above U+FFFF takes two UTF-16 units; one that would pass `max` is left out
    // whole.
    const size_t n = c > 0xffff ? 2 : 1;
    if (length + n > max) break;
    cut.push_back(c);
    length += n;
  }
  // The cut can fall just after a space, hence the last trim.
  return encode_utf8(trim_js(cut));
}

std::string plain_lower_words(std::string_view text) {
  auto decoded = decode_utf8(text);
  std::string out;
  if (!decoded) return out;
  for (char32_t c : *decoded) {
    if ((c >= 0xc0 && c <= 0xc5) || (c >= 0xe0 && c <= 0xe5)) c = 'a';
    else if (c == 0xc7 || c == 0xe7) c = 'c';
    else if ((c >= 0xc8 && c <= 0xcb) || (c >= 0xe8 && c <= 0xeb)) c = 'e';
    else if ((c >= 0xcc && c <= 0xcf) || (c >= 0xec && c <= 0xef)) c = 'i';
    else if ((c >= 0xd2 && c <= 0xd6) || (c >= 0xf2 && c <= 0xf6)) c = 'o';
    else if ((c >= 0xd9 && c <= 0xdc) || (c >= 0xf9 && c <= 0xfc)) c = 'u';
    // Any other non-ASCII character becomes a space, so words on either side of it stay apart.
    out.push_back(c < 0x80 ? static_cast<char>(std::tolower(static_cast<int>(c))) : ' ');
  }
  return out;
}

std::optional<StatementPeriod> statement_period(const std::vector<StatementLine>& lines) {
  if (lines.empty()) return std::nullopt;
  StatementPeriod period{lines.front().operation_on, lines.front().operation_on};
  // YYYY-MM-DD text sorts in date order, so comparing strings finds both ends whatever the order
  // of the lines.
  for (const auto& l : lines) {
    period.start = std::min(period.start, l.operation_on);
    period.end = std::max(period.end, l.operation_on);
  }
  return period;
}

}  // namespace pelmar
