#pragma once
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace pelmar {

// Lower-case hex SHA-256; secrets (tokens, codes) are stored only in this form.
std::string sha256_hex(std::string_view data);
// Lower-case hex HMAC-SHA-256 of `data` under `key`.
std::string hmac_sha256_hex(std::string_view key, std::string_view data);
// Compares two strings without an early exit, so timing tells nothing of the content.
bool equal_constant_time(std::string_view a, std::string_view b);

// The one canonical JSON form of a prepared message: object keys sorted by their
// UTF-8 bytes, no white space, strings in UTF-8 (only the escapes JSON requires),
// integers without fraction. Client and service compare digests of this form.
std::string canonical_json(const nlohmann::json& value);
// Lower-case hex SHA-256 of the canonical form: the `payloadSha256` of an action.
std::string canonical_sha256(const nlohmann::json& value);

}  // namespace pelmar
