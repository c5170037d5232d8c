/*
 * Seals and opens byte strings with AES-256-GCM under the box's one key. seal lays out nonce,
 * ciphertext and tag in one string and open cuts that layout apart; both feed bound_to in as
 * authenticated data, which is not stored. A failed sealing throws, while input that does not
 * verify opens to nullopt.
 */
#include "common/secret_box.h"

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <memory>
#include <stdexcept>

#include "common/key_file.h"

namespace pelmar {

namespace {
constexpr int kNonceBytes = 12;
constexpr int kTagBytes = 16;

using Context = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

Context new_context() {
  Context ctx(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
  if (!ctx) throw std::runtime_error("no cipher context");
  return ctx;
}

const unsigned char* bytes(std::string_view s) { return reinterpret_cast<const unsigned char*>(s.data()); }
unsigned char* bytes(std::string& s) { return reinterpret_cast<unsigned char*>(s.data()); }
}  // namespace

SecretBox SecretBox::load_or_create(const std::filesystem::path& path) {
  return SecretBox(load_or_create_key_file(path));
}

std::string SecretBox::seal(std::string_view plain, std::string_view bound_to) const {
  // GCM keeps the ciphertext as long as the plain text, so 5 bytes seal to 12 + 5 + 16 = 33.
  std::string out(kNonceBytes + plain.size() + kTagBytes, '\0');
  // GCM loses its protection when a nonce serves twice under one key, so each sealing draws a new
  // one.
  if (RAND_bytes(bytes(out), kNonceBytes) != 1) throw std::runtime_error("no random bytes");
  auto ctx = new_context();
  int n = 0;
  // The order matters: the nonce length is set before the key and nonce are given, bound_to goes
  // in with a null output before the plain text, and the tag can be read only after the final
  // step. key_ must hold 32 bytes, since the cipher reads that many through a bare pointer.
  bool ok =
      EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) == 1 &&
      EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, kNonceBytes, nullptr) == 1 &&
      EVP_EncryptInit_ex(ctx.get(), nullptr, nullptr, bytes(key_), bytes(out)) == 1 &&
      EVP_EncryptUpdate(ctx.get(), nullptr, &n, bytes(bound_to), int(bound_to.size())) == 1 &&
      EVP_EncryptUpdate(ctx.get(), bytes(out) + kNonceBytes, &n, bytes(plain), int(plain.size())) == 1 &&
      EVP_EncryptFinal_ex(ctx.get(), bytes(out) + kNonceBytes + n, &n) == 1 &&
      EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, kTagBytes, bytes(out) + kNonceBytes + plain.size()) == 1;
  if (!ok) throw std::runtime_error("sealing failed");
  return out;
}

std::optional<std::string> SecretBox::open(std::string_view sealed, std::string_view bound_to) const {
  // Without this test the subtraction below would wrap. Exactly 28 bytes is a sealed empty text.
  if (sealed.size() < size_t(kNonceBytes) + size_t(kTagBytes)) return std::nullopt;
  const size_t length = sealed.size() - kNonceBytes - kTagBytes;
  std::string plain(length, '\0');
  // Copied because the control call takes a pointer to writable bytes.
  std::string tag(sealed.substr(kNonceBytes + length));
  auto ctx = new_context();
  int n = 0, last = 0;
  // The tag is compared in the final step, so the decrypted bytes are unverified until then and
  // are handed out only when the whole chain succeeds.
  const bool ok = EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) == 1 &&
                  EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, kNonceBytes, nullptr) == 1 &&
                  EVP_DecryptInit_ex(ctx.get(), nullptr, nullptr, bytes(key_), bytes(sealed)) == 1 &&
                  EVP_DecryptUpdate(ctx.get(), nullptr, &n, bytes(bound_to), int(bound_to.size())) == 1 &&
                  EVP_DecryptUpdate(ctx.get(), bytes(plain), &n, bytes(sealed) + kNonceBytes, int(length)) == 1 &&
                  EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, kTagBytes, bytes(tag)) == 1 &&
                  EVP_DecryptFinal_ex(ctx.get(), bytes(plain) + n, &last) == 1;
  if (!ok) return std::nullopt;
  return plain;
}

}  // namespace pelmar
