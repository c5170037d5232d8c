#include "common/base64.h"

#include <openssl/evp.h>

#include <algorithm>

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

// OpenSSL counts in int: long inputs go through in pieces of whole 3-byte groups.
constexpr size_t kPiece = 3 * 1024 * 1024;
}  // namespace

std::string encode_base64(std::string_view bytes) {
  std::string out;
  out.reserve((bytes.size() + 2) / 3 * 4);
  std::string block;
  for (size_t at = 0; at < bytes.size(); at += kPiece) {
    const auto piece = bytes.substr(at, kPiece);
    block.resize((piece.size() + 2) / 3 * 4 + 1);
    const int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(block.data()),
                                  reinterpret_cast<const unsigned char*>(piece.data()), int(piece.size()));
    out.append(block.data(), size_t(n));
  }
  return out;
}

std::string encode_base64url(std::string_view bytes) {
  std::string out = encode_base64(bytes);
  while (!out.empty() && out.back() == '=') out.pop_back();
  std::replace(out.begin(), out.end(), '+', '-');
  std::replace(out.begin(), out.end(), '/', '_');
  return out;
}

std::optional<std::string> decode_base64_strict(std::string_view text) {
  // OpenSSL's decoder trims white space and reads '=' anywhere: the spelling is checked here first.
  if (text.empty() || text.size() % 4 != 0) return std::nullopt;
  const size_t pad = text.back() != '=' ? 0 : text[text.size() - 2] == '=' ? 2 : 1;
  if (!std::all_of(text.begin(), text.end() - pad, [](char c) { return value_of(c) >= 0; })) return std::nullopt;
  // Padding bits must be zero.
  if (pad == 1 && (value_of(text[text.size() - 2]) & 0x3)) return std::nullopt;
  if (pad == 2 && (value_of(text[text.size() - 3]) & 0xF)) return std::nullopt;
  std::string out;
  std::string block;
  for (size_t at = 0; at < text.size(); at += kPiece / 3 * 4) {
    const auto piece = text.substr(at, kPiece / 3 * 4);
    block.resize(piece.size() / 4 * 3);
    const int n = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(block.data()),
                                  reinterpret_cast<const unsigned char*>(piece.data()), int(piece.size()));
    if (n < 0) return std::nullopt;
    out.append(block.data(), size_t(n));
  }
  out.resize(out.size() - pad);  // the decoder gives three bytes for every four symbols, padding included
  return out;
}

}  // namespace pelmar
