#pragma once
// Base64 (RFC 4648), on OpenSSL's block encoder and decoder.
#include <optional>
#include <string>
#include <string_view>

namespace pelmar {

// The standard alphabet with padding, in one line (MIME bodies cut it into lines themselves).
std::string encode_base64(std::string_view bytes);
// The URL-safe alphabet without padding, for tokens.
std::string encode_base64url(std::string_view bytes);
// Outside input: the bytes of standard Base64 with padding, no white space, no other character
// and zero padding bits, so one text has one meaning; none otherwise.
std::optional<std::string> decode_base64_strict(std::string_view text);

}  // namespace pelmar
