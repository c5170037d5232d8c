/*
 * Converts between UTF-8 bytes and code points, and measures and trims text by JavaScript's rules.
 * decode_utf8 is strict about what it takes, while encode_utf8 checks nothing and relies on valid
 * code points. Both space-removing functions share the white space defined by is_js_space.
 */
#include "common/utf.h"

namespace pelmar {

std::optional<std::u32string> decode_utf8(std::string_view text) {
  std::u32string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    unsigned char c = text[i];
    char32_t cp;
    size_t len;
    // The lead byte gives the length and the top bits. A stray continuation byte (0x80 to 0xbf) or
    // a byte from 0xf8 up fits no case and is refused.
    if (c < 0x80) {
      cp = c;
      len = 1;
    } else if ((c & 0xe0) == 0xc0) {
      cp = c & 0x1f;
      len = 2;
    } else if ((c & 0xf0) == 0xe0) {
      cp = c & 0x0f;
      len = 3;
    } else if ((c & 0xf8) == 0xf0) {
      cp = c & 0x07;
      len = 4;
    } else return std::nullopt;
    // A sequence cut short by the end of the text is refused before its missing bytes are read.
    if (i + len > text.size()) return std::nullopt;
    for (size_t k = 1; k < len; ++k) {
      unsigned char d = text[i + k];
      if ((d & 0xc0) != 0x80) return std::nullopt;
      // Each continuation byte adds six bits: c3 a9 starts at 3, then 3 × 64 + 0x29 gives 0xe9, é.
      cp = (cp << 6) | (d & 0x3f);
    }
    static const char32_t min_for_len[] = {0, 0, 0x80, 0x800, 0x10000};
    // Refuses overlong forms (c0 80 decodes to 0, below the 0x80 that two bytes require), values
    // past U+10FFFF and surrogates.
    if (cp < min_for_len[len] || cp > 0x10ffff || (cp >= 0xd800 && cp <= 0xdfff)) return std::nullopt;
    out.push_back(cp);
    i += len;
  }
  return out;
}

std::string encode_utf8(std::u32string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char32_t cp : text) {
    if (cp < 0x80) out.push_back(char(cp));
    else if (cp < 0x800) {
      out.push_back(char(0xc0 | (cp >> 6)));
      out.push_back(char(0x80 | (cp & 0x3f)));
    } else if (cp < 0x10000) {
      out.push_back(char(0xe0 | (cp >> 12)));
      out.push_back(char(0x80 | ((cp >> 6) & 0x3f)));
      out.push_back(char(0x80 | (cp & 0x3f)));
    } else {
      out.push_back(char(0xf0 | (cp >> 18)));
      out.push_back(char(0x80 | ((cp >> 12) & 0x3f)));
      out.push_back(char(0x80 | ((cp >> 6) & 0x3f)));
      out.push_back(char(0x80 | (cp & 0x3f)));
    }
  }
  return out;
}

size_t utf16_length(std::u32string_view text) {
  size_t n = 0;
  // UTF-16 writes a code point above U+FFFF as a surrogate pair.
  for (char32_t cp : text) n += cp > 0xffff ? 2 : 1;
  return n;
}

bool is_js_space(char32_t c) {
  switch (c) {
    case 0x09:
    case 0x0a:
    case 0x0b:
    case 0x0c:
    case 0x0d:
    case 0x20:
    case 0xa0:
    case 0x1680:
    case 0x2028:
    case 0x2029:
    case 0x202f:
    case 0x205f:
    case 0x3000:
    case 0xfeff: return true;
    default: return c >= 0x2000 && c <= 0x200a;
  }
}

std::u32string trim_js(std::u32string_view text) {
  size_t b = 0, e = text.size();
  while (b < e && is_js_space(text[b])) ++b;
  while (e > b && is_js_space(text[e - 1])) --e;
  // When the text is all white space, b has met e and the result is empty.
  return std::u32string(text.substr(b, e - b));
}

std::u32string strip_js_spaces(std::u32string_view text) {
  std::u32string out;
  for (char32_t c : text)
    if (!is_js_space(c)) out.push_back(c);
  return out;
}

}  // namespace pelmar
