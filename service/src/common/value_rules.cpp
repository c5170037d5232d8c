/*
 * Validates single text values, one function per kind, and answers with the accepted text or a
 * French message. The accepted text may differ from the input: email addresses are trimmed and
 * lowered, six-digit codes and SIRETs lose their spaces, and the other checks give the input back
 * as it came. Size and digits are tested before number reads a field, since number itself checks
 * nothing.
 */
#include "common/value_rules.h"

#include <regex>

#include "common/utf.h"

namespace pelmar {

namespace {
ValueCheck accept(std::string v) { return {std::move(v), ""}; }
ValueCheck refuse(std::string message) { return {std::nullopt, std::move(message)}; }

// False for an empty text, which is_instant relies on to refuse a dot with no fraction after it.
bool all_digits(std::string_view s) {
  for (char c : s)
    if (c < '0' || c > '9') return false;
  return !s.empty();
}

// The range must lie within the text and hold digits only. Fields here have at most four digits,
// so the int cannot overflow.
int number(std::string_view s, size_t at, size_t len) {
  int v = 0;
  for (size_t i = at; i < at + len; ++i) v = v * 10 + (s[i] - '0');
  return v;
}

// The month is tested first because it indexes the table. Century years are leap only when
// divisible by 400: 2000-02-29 exists, 1900-02-29 does not.
bool real_date(int y, int m, int d) {
  static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (m < 1 || m > 12 || d < 1) return false;
  const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
  return d <= days[m - 1] + (m == 2 && leap ? 1 : 0);
}

// `YYYY-MM-DD` shape only.
bool date_shape(std::string_view s) {
  // The size test comes first, so the fixed positions after it exist.
  return s.size() == 10 && s[4] == '-' && s[7] == '-' && all_digits(s.substr(0, 4)) && all_digits(s.substr(5, 2)) &&
         all_digits(s.substr(8, 2));
}

bool real_date_text(std::string_view s) {
  return date_shape(s) && real_date(number(s, 0, 4), number(s, 5, 2), number(s, 8, 2));
}

std::string strip_spaces(std::string_view input) {
  auto decoded = decode_utf8(input);
  // Bytes that are not UTF-8 come back unchanged; they hold a byte that is no digit, so the
  // callers' digit test refuses them.
  if (!decoded) return std::string(input);
  return encode_utf8(strip_js_spaces(*decoded));
}

// Luhn over the digits, doubling those at the positions whose parity is `doubled_parity` from the left.
int luhn_sum(std::string_view digits, size_t doubled_parity) {
  int sum = 0;
  for (size_t i = 0; i < digits.size(); ++i) {
    int d = digits[i] - '0';
    if (i % 2 == doubled_parity) {
      d *= 2;
      // Same as adding the two digits of the product: 7 doubled is 14, and 14 - 9 = 5 = 1 + 4.
      if (d > 9) d -= 9;
    }
    sum += d;
  }
  return sum;
}

// A year out of range gets the format message, an impossible day its own: from 2000, 1999-01-01 is
// refused for its format and 2023-02-29 as nonexistent.
ValueCheck strict_date(std::string_view input, int from, int to, const std::string& format_message) {
  if (!date_shape(input)) return refuse(format_message);
  int y = number(input, 0, 4);
  if (y < from || y > to) return refuse(format_message);
  if (!real_date(y, number(input, 5, 2), number(input, 8, 2))) return refuse("date inexistante");
  return accept(std::string(input));
}
}  // namespace

ValueCheck check_email(std::string_view input) {
  // The part before the @ has no leading, trailing or doubled dot and does not end with an
  // apostrophe. The domain needs at least one dot, and its last label is two letters or more.
  static const std::regex pattern(
      R"(^(?:[A-Za-z0-9_'+\-]+\.)*[A-Za-z0-9_'+\-]*[A-Za-z0-9_+-]@(?:[A-Za-z0-9][A-Za-z0-9\-]*\.)+[A-Za-z]{2,}$)");
  const char* message = "adresse email invalide";
  auto decoded = decode_utf8(input);
  // Measured before trimming, so surrounding spaces count towards the 254 units.
  if (!decoded || utf16_length(*decoded) > 254) return refuse(message);
  std::string value = encode_utf8(trim_js(*decoded));
  // Lowering ASCII letters is enough, as the pattern refuses any other letter.
  for (auto& c : value)
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  if (!std::regex_match(value, pattern)) return refuse(message);
  return accept(value);
}

ValueCheck check_six_digit_code(std::string_view input) {
  std::string v = strip_spaces(input);
  if (v.size() != 6 || !all_digits(v)) return refuse("code à 6 chiffres attendu");
  return accept(v);
}

ValueCheck check_siret(std::string_view input) {
  std::string v = strip_spaces(input);
  const char* message = "SIRET invalide";
  // Fourteen zeros sum to 0 and would pass the Luhn test, so they are refused apart.
  if (v.size() != 14 || !all_digits(v) || v == std::string(14, '0')) return refuse(message);
  bool valid;
  if (v.rfind("356000000", 0) == 0) {
    // La Poste's establishments: their numbers follow a digit sum rule instead of Luhn.
    int sum = 0;
    for (char c : v) sum += c - '0';
    valid = sum % 5 == 0;
  } else {
    // With fourteen digits, every second one from the right sits at an even position from the
    // left.
    valid = luhn_sum(v, 0) % 10 == 0;
  }
  return valid ? accept(v) : refuse(message);
}

// Spaces are not removed here, unlike in check_siret. 123456782 passes: 2, 4, 6 and 8 double to 4,
// 8, 3 and 7, and with 1, 3, 5, 7 and 2 the sum is 40.
ValueCheck check_siren(std::string_view input) {
  const char* message = "SIREN invalide";
  if (input.size() != 9 || !all_digits(input)) return refuse(message);
  // From the right, the second, fourth, ... digits are doubled: with nine digits those sit at odd positions from the
  // left.
  return luhn_sum(input, 1) % 10 == 0 ? accept(std::string(input)) : refuse(message);
}

ValueCheck check_postal_code(std::string_view input) {
  if (input.size() != 5 || !all_digits(input)) return refuse("Le code postal compte 5 chiffres.");
  return accept(std::string(input));
}

bool is_uuid(std::string_view text) {
  static const std::regex pattern("^[0-9a-f]{8}-[0-9a-f]{4}-[1-8][0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$",
                                  std::regex::icase);
  // The all-zero and all-f identifiers lack the version and variant digits the first pattern asks
  // for, so they need a pattern of their own.
  static const std::regex nil("^(00000000-0000-0000-0000-000000000000|ffffffff-ffff-ffff-ffff-ffffffffffff)$",
                              std::regex::icase);
  std::string s(text);
  return std::regex_match(s, pattern) || std::regex_match(s, nil);
}

ValueCheck check_uuid(std::string_view input) {
  return is_uuid(input) ? accept(std::string(input)) : refuse("identifiant invalide");
}

bool is_instant(std::string_view s) {
  // The shortest form, 2024-05-01T08:30:00Z, has 20 characters. Only a final Z is taken, so an
  // instant with an offset such as +02:00 is refused.
  if (s.size() < 20 || s.back() != 'Z' || s[10] != 'T' || s[13] != ':' || s[16] != ':') return false;
  if (!real_date_text(s.substr(0, 10))) return false;
  if (!all_digits(s.substr(11, 2)) || !all_digits(s.substr(14, 2)) || !all_digits(s.substr(17, 2))) return false;
  // A leap second, written with 60, is refused.
  if (number(s, 11, 2) > 23 || number(s, 14, 2) > 59 || number(s, 17, 2) > 59) return false;
  if (s.size() == 20) return true;
  // The fraction lies between the dot and the final Z and may have any length from one digit:
  // `.123Z` makes 24 characters, and 24 - 21 = 3 digits are tested.
  return s[19] == '.' && all_digits(s.substr(20, s.size() - 21));
}

ValueCheck check_instant(std::string_view input) {
  return is_instant(input) ? accept(std::string(input)) : refuse("date et heure invalides");
}

// Takes any year from 0000 to 9999, with one message for a wrong shape and an impossible day
// alike.
ValueCheck check_date(std::string_view input) {
  return real_date_text(input) ? accept(std::string(input)) : refuse("date invalide");
}

ValueCheck check_date_2000(std::string_view input) {
  return strict_date(input, 2000, 2999, "date attendue au format AAAA-MM-JJ, à partir de 2000");
}

ValueCheck check_date_1900(std::string_view input) {
  return strict_date(input, 1900, 2099, "date attendue au format AAAA-MM-JJ, à partir de 1900");
}

ValueCheck check_month(std::string_view input) {
  // The tests stop at the first that fails, so number is reached only when the month is two
  // digits.
  if (input.size() != 7 || input[4] != '-' || !all_digits(input.substr(0, 4)) || !all_digits(input.substr(5, 2)) ||
      number(input, 5, 2) < 1 || number(input, 5, 2) > 12)
    return refuse("mois attendu au format AAAA-MM");
  return accept(std::string(input));
}

ValueCheck check_time_of_day(std::string_view input) {
  // The last time taken is 23:59; 24:00 is refused.
  if (input.size() != 5 || input[2] != ':' || !all_digits(input.substr(0, 2)) || !all_digits(input.substr(3, 2)) ||
      number(input, 0, 2) > 23 || number(input, 3, 2) > 59)
    return refuse("heure attendue au format HH:MM");
  return accept(std::string(input));
}

}  // namespace pelmar
