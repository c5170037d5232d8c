/*
 * Draws identifiers, keys, tokens and short codes from OpenSSL's random source. Byte-shaped values
 * are encoded straight from random_bytes, while codes over an alphabet go through random_below,
 * symbol by symbol. A failing source throws, so no caller receives a predictable value.
 */
#include "common/ids.h"

#include <openssl/rand.h>

#include <array>
#include <cctype>
#include <stdexcept>

#include "common/base64.h"

namespace pelmar {

namespace {
template <size_t N>
std::array<unsigned char, N> random_bytes() {
  std::array<unsigned char, N> out{};
  if (RAND_bytes(out.data(), int(N)) != 1) throw std::runtime_error("random source failed");
  return out;
}

// Uniform pick in [0, n) by rejection, so no symbol is favoured.
unsigned random_below(unsigned n) {
  // For n = 10 the limit is 250: bytes 250 to 255 are drawn again, and each digit keeps 25 byte
  // values. n must be 1 to 256; above that the limit is 0 and the loop would not end.
  const unsigned limit = 256 - 256 % n;
  for (;;) {
    auto b = random_bytes<1>()[0];
    if (b < limit) return b % n;
  }
}
}  // namespace

std::string new_key_bytes() {
  const auto b = random_bytes<32>();
  return std::string(b.begin(), b.end());
}

std::string new_id() {
  auto b = random_bytes<16>();
  // Sets the version nibble to 4 and, below, the variant bits to 10, leaving 122 random bits.
  b[6] = (b[6] & 0x0f) | 0x40;
  b[8] = (b[8] & 0x3f) | 0x80;
  static const char* hex = "0123456789abcdef";
  std::string out;
  for (size_t i = 0; i < b.size(); ++i) {
    if (i == 4 || i == 6 || i == 8 || i == 10) out.push_back('-');
    out.push_back(hex[b[i] >> 4]);
    out.push_back(hex[b[i] & 15]);
  }
  return out;
}

std::string new_token() {
  const auto b = random_bytes<33>();  // 264 bits: a whole number of base64 symbols
  return encode_base64url(std::string_view(reinterpret_cast<const char*>(b.data()), b.size()));
}

std::string new_link_token() {
  static const char* hex = "0123456789abcdef";
  std::string out;
  for (const auto byte : random_bytes<16>()) {
    out.push_back(hex[byte >> 4]);
    out.push_back(hex[byte & 15]);
  }
  return out;
}

std::string new_sign_in_code() {
  std::string out;
  for (int i = 0; i < 6; ++i) out.push_back(char('0' + random_below(10)));
  return out;
}

std::string new_pairing_code() {
  static const std::string alphabet = "ABCDEFGHJKMNPQRSTUVWXYZ23456789";
  std::string out;
  for (int i = 0; i < 8; ++i) out.push_back(alphabet[random_below(unsigned(alphabet.size()))]);
  return out;
}

// Length and alphabet are not checked: "abcd-2345" becomes "ABCD2345".
std::string normalise_pairing_code(const std::string& typed) {
  std::string out;
  for (unsigned char c : typed) {
    if (std::isspace(c) || c == '-') continue;
    out.push_back(char(std::toupper(c)));
  }
  return out;
}

}  // namespace pelmar
