/*
 * Turns a message into a single printable line and writes it to stderr under a lock. Valid UTF-8
 * is escaped character by character and keeps its accents; anything else is escaped byte by byte.
 */
#include "common/log.h"

#include <cstdio>
#include <mutex>
#include <string>

#include "common/utf.h"

namespace pelmar {

namespace {
void append_escape(std::string& out, const char* form, unsigned value) {
  char text[16];
  std::snprintf(text, sizeof text, form, value);
  out += text;
}
}  // namespace

std::string escape_for_log(std::string_view message) {
  std::string out;
  out.reserve(message.size());
  const auto text = decode_utf8(message);
  if (!text) {
    // Not UTF-8: every byte outside printable ASCII is shown by its value.
    for (unsigned char c : message) {
      if (c == '\\') out += "\\\\";
      else if (c < 0x20 || c >= 0x7F) append_escape(out, "\\x%02X", c);
      else out.push_back(char(c));
    }
    return out;
  }
  for (char32_t c : *text) {
    // Doubling the backslash keeps the escapes unambiguous: a real line feed shows as \x0A, while
    // those four characters typed as text show as \\x0A.
    if (c == U'\\') out += "\\\\";
    else if (c < 0x20 || c == 0x7F) append_escape(out, "\\x%02X", unsigned(c));
    else if (c >= 0x80 && c < 0xA0) append_escape(out, "\\u%04X", unsigned(c));       // C1 controls, NEL among them
    else if (c == 0x2028 || c == 0x2029) append_escape(out, "\\u%04X", unsigned(c));  // line and paragraph separators
    else out += encode_utf8(std::u32string_view(&c, 1));
  }
  return out;
}

void log_line(std::string_view message) {
  // Escaping happens before the lock is taken, so threads wait only for the write itself.
  const auto line = escape_for_log(message);
  static std::mutex mutex;
  std::lock_guard lock(mutex);
  std::fprintf(stderr, "pelmar-service: %s\n", line.c_str());
}

}  // namespace pelmar
