/*
 * Makes a plain ASCII file stem from a piece's label by decoding it to code points, mapping each
 * one to letters or a dash, then trimming, clipping and falling back to "piece".
 */
#include "folders/folder_names.h"

#include <map>

#include "common/utf.h"

namespace pelmar {

namespace {
constexpr size_t kMaxStem = 60;

// The Latin letters with accents French names use, as their bare letters.
const std::map<char32_t, const char*>& bare_letters() {
  // Some entries give two letters, such as "ß" to "ss", so the stem can grow longer than the label
  // it came from.
  static const std::map<char32_t, const char*> letters = {
      {U'À', "A"}, {U'Â', "A"}, {U'Ä', "A"}, {U'Á', "A"},  {U'Ã', "A"}, {U'Å', "A"}, {U'Æ', "AE"}, {U'Ç', "C"},
      {U'È', "E"}, {U'É', "E"}, {U'Ê', "E"}, {U'Ë', "E"},  {U'Ì', "I"}, {U'Í', "I"}, {U'Î', "I"},  {U'Ï', "I"},
      {U'Ñ', "N"}, {U'Ò', "O"}, {U'Ó', "O"}, {U'Ô', "O"},  {U'Ö', "O"}, {U'Õ', "O"}, {U'Œ', "OE"}, {U'Ù', "U"},
      {U'Ú', "U"}, {U'Û', "U"}, {U'Ü', "U"}, {U'Ý', "Y"},  {U'Ÿ', "Y"}, {U'à', "a"}, {U'â', "a"},  {U'ä', "a"},
      {U'á', "a"}, {U'ã', "a"}, {U'å', "a"}, {U'æ', "ae"}, {U'ç', "c"}, {U'è', "e"}, {U'é', "e"},  {U'ê', "e"},
      {U'ë', "e"}, {U'ì', "i"}, {U'í', "i"}, {U'î', "i"},  {U'ï', "i"}, {U'ñ', "n"}, {U'ò', "o"},  {U'ó', "o"},
      {U'ô', "o"}, {U'ö', "o"}, {U'õ', "o"}, {U'œ', "oe"}, {U'ù', "u"}, {U'ú', "u"}, {U'û', "u"},  {U'ü', "u"},
      {U'ý', "y"}, {U'ÿ', "y"}, {U'ß', "ss"}};
  return letters;
}

bool ascii_alnum(char32_t c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
}  // namespace

std::string piece_file_stem(std::string_view label) {
  const auto decoded = decode_utf8(label);
  std::string out;
  // A label that does not decode skips the loop, leaves the stem empty and so ends as "piece".
  if (decoded) {
    for (char32_t c : *decoded) {
      std::string letters;
      if (ascii_alnum(c)) letters.push_back(char(c));
      else if (auto bare = bare_letters().find(c); bare != bare_letters().end()) letters = bare->second;
      if (letters.empty()) {
        // A dash goes in only after a letter or digit, so " -- RIB (2)" gives "RIB-2".
        if (!out.empty() && out.back() != '-') out.push_back('-');
      } else {
        out += letters;
      }
    }
  }
  while (!out.empty() && out.back() == '-') out.pop_back();
  // The stem is pure ASCII here, so a cut by bytes cannot split a character. It can split a pair:
  // 59 letters then "œ" make 61, and only the "o" stays.
  if (out.size() > kMaxStem) out.resize(kMaxStem);
  return out.empty() ? "piece" : out;
}

}  // namespace pelmar
