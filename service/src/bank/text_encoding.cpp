/*
 * Brings statement bytes to UTF-8, through iconv when they are not already valid. The conversion
 * works through a fixed buffer and goes on past a bad byte, so one damaged character does not lose
 * the rest of the text.
 */
#include "bank/text_encoding.h"

#include <iconv.h>

#include <cerrno>
#include <cstdint>
#include <memory>

#include "common/utf.h"

namespace pelmar {

std::string convert_to_utf8(std::string_view bytes, const char* charset) {
  iconv_t cd = iconv_open("UTF-8", charset);
  // iconv_open answers (iconv_t)-1 for a charset it does not know.
  if (reinterpret_cast<std::intptr_t>(cd) == -1) cd = iconv_open("UTF-8", "WINDOWS-1252");
  std::unique_ptr<void, int (*)(iconv_t)> closer(cd, iconv_close);
  std::string out;
  out.reserve(bytes.size() + bytes.size() / 4);
  char* in = const_cast<char*>(bytes.data());
  size_t in_left = bytes.size();
  char buffer[4096];
  while (in_left > 0) {
    char* to = buffer;
    size_t to_left = sizeof buffer;
    const size_t done = iconv(cd, &in, &in_left, &to, &to_left);
    // iconv may have written part of the output before failing, so the buffer is kept before the
    // error is looked at.
    out.append(buffer, to - buffer);
    if (done != static_cast<size_t>(-1)) continue;
    // The buffer is full: `in` already stands at the first unconverted byte, and the next turn
    // goes on from there.
    if (errno == E2BIG) continue;
    // An undefined or cut byte: one replacement character, and on with the next byte.
    out += "\xEF\xBF\xBD";
    ++in;
    --in_left;
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
  }
  return out;
}

std::string statement_text_utf8(std::string_view bytes, const char* fallback) {
  if (bytes.starts_with("\xEF\xBB\xBF")) {
    bytes.remove_prefix(3);
    if (decode_utf8(bytes)) return std::string(bytes);
    // The mark settles the charset, so bad bytes are replaced and `fallback` is not tried.
    return convert_to_utf8(bytes, "UTF-8");
  }
  if (decode_utf8(bytes)) return std::string(bytes);
  return convert_to_utf8(bytes, fallback);
}

}  // namespace pelmar
