#pragma once
#include <string>

namespace pelmar {

// 256 random bits as raw bytes, for a secret key.
std::string new_key_bytes();
// Random version-4 UUID, lower case.
std::string new_id();
// Session token: 256 random bits, URL-safe base64 without padding.
std::string new_token();
// The token of a public address: 128 random bits as 32 lower-case hexadecimal digits.
std::string new_link_token();
// Six random decimal digits, for the sign-in code mailed to an owner.
std::string new_sign_in_code();
// Eight characters from an alphabet without look-alikes (no 0/O, 1/I/L), for pairing a device.
std::string new_pairing_code();
// Strips white space and hyphens and upper-cases, so a code read aloud or typed in groups still matches.
std::string normalise_pairing_code(const std::string& typed);

}  // namespace pelmar
