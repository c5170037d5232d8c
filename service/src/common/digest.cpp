#include "common/digest.h"

#include <openssl/crypto.h>
#include <openssl/sha.h>

namespace pelmar {

std::string sha256_hex(std::string_view data) {
  unsigned char md[SHA256_DIGEST_LENGTH];
  SHA256(reinterpret_cast<const unsigned char*>(data.data()), data.size(), md);
  static const char* hex = "0123456789abcdef";
  std::string out;
  out.reserve(2 * SHA256_DIGEST_LENGTH);
  for (unsigned char c : md) {
    out.push_back(hex[c >> 4]);
    out.push_back(hex[c & 15]);
  }
  return out;
}

bool equal_constant_time(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  return CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

std::string canonical_json(const nlohmann::json& value) {
  // nlohmann keeps object members in a std::map, so dump() already sorts keys bytewise.
  return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::strict);
}

std::string canonical_sha256(const nlohmann::json& value) { return sha256_hex(canonical_json(value)); }

}  // namespace pelmar
