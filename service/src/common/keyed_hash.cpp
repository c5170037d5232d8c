/*
 * Hashes purpose, zero byte and secret together, so that "ab" with "c" gives other input than "a"
 * with "bc".
 */
#include "common/keyed_hash.h"

#include "common/digest.h"
#include "common/key_file.h"

namespace pelmar {

KeyedHash KeyedHash::load_or_create(const std::filesystem::path& path) {
  return KeyedHash(load_or_create_key_file(path));
}

std::string KeyedHash::hex(std::string_view purpose, std::string_view secret) const {
  std::string data(purpose);
  data.push_back('\0');
  data.append(secret);
  return hmac_sha256_hex(key_, data);
}

}  // namespace pelmar
