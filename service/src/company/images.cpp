#include "company/images.h"

#include <cstdint>

namespace pelmar {

namespace {
int value_of(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}

std::uint32_t be32(std::string_view b, size_t at) {
  return (std::uint32_t(std::uint8_t(b[at])) << 24) | (std::uint32_t(std::uint8_t(b[at + 1])) << 16) |
         (std::uint32_t(std::uint8_t(b[at + 2])) << 8) | std::uint32_t(std::uint8_t(b[at + 3]));
}
}  // namespace

std::optional<std::string> decode_base64_strict(std::string_view text) {
  if (text.empty() || text.size() % 4 != 0) return std::nullopt;
  size_t pad = 0;
  if (text.back() == '=') pad = text[text.size() - 2] == '=' ? 2 : 1;
  std::string out;
  out.reserve(text.size() / 4 * 3);
  for (size_t i = 0; i < text.size(); i += 4) {
    const bool last = i + 4 == text.size();
    int v[4];
    for (size_t k = 0; k < 4; ++k) {
      const char c = text[i + k];
      if (c == '=' && last && k >= 4 - pad) v[k] = 0;
      else if ((v[k] = value_of(c)) < 0) return std::nullopt;
    }
    const std::uint32_t n = (std::uint32_t(v[0]) << 18) | (std::uint32_t(v[1]) << 12) | (std::uint32_t(v[2]) << 6) | std::uint32_t(v[3]);
    out += char((n >> 16) & 0xFF);
    if (!(last && pad == 2)) out += char((n >> 8) & 0xFF);
    if (!(last && pad >= 1)) out += char(n & 0xFF);
    // Padding bits must be zero, so one text has one meaning.
    if (last && pad == 1 && (v[2] & 0x3)) return std::nullopt;
    if (last && pad == 2 && (v[1] & 0xF)) return std::nullopt;
  }
  return out;
}

bool is_png(std::string_view b) {
  static constexpr std::string_view kSignature("\x89PNG\r\n\x1a\n", 8);
  if (b.size() < 8 + 8 + 13 || b.substr(0, 8) != kSignature) return false;
  if (be32(b, 8) != 13 || b.substr(12, 4) != "IHDR") return false;
  return be32(b, 16) > 0 && be32(b, 20) > 0;
}

}  // namespace pelmar
