/*
 * Computes SHA-256 and HMAC digests with OpenSSL and writes them as hex through one helper.
 * `canonical_sha256` hashes the text of `canonical_json`, so the order in which members were added
 * does not change the digest.
 */
#include "common/digest.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/sha.h>

#include <stdexcept>

namespace pelmar {

namespace {
std::string hex_of(const unsigned char* md, size_t size) {
  static const char* hex = "0123456789abcdef";
  std::string out;
  out.reserve(2 * size);
  for (size_t i = 0; i < size; ++i) {
    // High half of the byte first: 0xAF becomes "af".
    out.push_back(hex[md[i] >> 4]);
    out.push_back(hex[md[i] & 15]);
  }
  return out;
}
}  // namespace

std::string sha256_hex(std::string_view data) {
  unsigned char md[SHA256_DIGEST_LENGTH];
  SHA256(reinterpret_cast<const unsigned char*>(data.data()), data.size(), md);
  return hex_of(md, sizeof md);
}

std::string hmac_sha256_hex(std::string_view key, std::string_view data) {
  unsigned char md[EVP_MAX_MD_SIZE];
  unsigned int size = 0;
  if (!HMAC(EVP_sha256(), key.data(), int(key.size()), reinterpret_cast<const unsigned char*>(data.data()), data.size(),
            md, &size))
    throw std::runtime_error("HMAC failed");
  // HMAC has set `size` to the digest's real length, 32 bytes here, so the unused rest of the
  // buffer stays out.
  return hex_of(md, size);
}

bool equal_constant_time(std::string_view a, std::string_view b) {
  // CRYPTO_memcmp reads the same number of bytes from both sides, so the lengths must match first.
  if (a.size() != b.size()) return false;
  return CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

// Strict handling makes invalid UTF-8 throw instead of being replaced, so two different broken
// strings cannot end up with one digest.
std::string canonical_json(const nlohmann::json& value) {
  // nlohmann keeps object members in a std::map, so dump() already sorts keys bytewise.
  return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::strict);
}

std::string canonical_sha256(const nlohmann::json& value) { return sha256_hex(canonical_json(value)); }

}  // namespace pelmar
