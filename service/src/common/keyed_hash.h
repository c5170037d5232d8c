#pragma once
// The service's keyed hash (HMAC-SHA-256) of short secrets such as sign-in and pairing
// codes: a copied database holds only these, and without the key, kept apart in the data
// folder, no code can be found back from them by trying the few possible ones.
#include <filesystem>
#include <string>
#include <string_view>

namespace pelmar {

class KeyedHash {
 public:
  // Reads the key file, or makes it (readable by its owner only) when there is none.
  // Throws when the file cannot be made or does not hold a key.
  static KeyedHash load_or_create(const std::filesystem::path& path);
  explicit KeyedHash(std::string key) : key_(std::move(key)) {}

  // Lower-case hex; `purpose` keeps the hashes of different kinds of secret apart.
  std::string hex(std::string_view purpose, std::string_view secret) const;

 private:
  std::string key_;
};

}  // namespace pelmar
