#pragma once
// Secrets the owner must be shown again (a calendar's secret address, the address of the
// published planning) are kept sealed with AES-256-GCM under a key of the data folder, so a
// copied database gives none back. Each sealing binds what it is for: a sealed value moved to
// another record does not open there.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace pelmar {

class SecretBox {
 public:
  // Reads the key file, or makes it (readable by its owner only) when there is none.
  static SecretBox load_or_create(const std::filesystem::path& path);
  explicit SecretBox(std::string key) : key_(std::move(key)) {}

  // A fresh random nonce, the ciphertext and the tag, as bytes.
  std::string seal(std::string_view plain, std::string_view bound_to) const;
  // nullopt when the bytes were not sealed by this key for `bound_to`, or were changed since.
  std::optional<std::string> open(std::string_view sealed, std::string_view bound_to) const;

 private:
  std::string key_;
};

}  // namespace pelmar
