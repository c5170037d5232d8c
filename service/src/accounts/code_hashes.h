#pragma once
// What sign-in and pairing codes are stored and looked up as: the service's keyed hash,
// a sign-in code bound to its owner, a pairing code alone (it names no account).
#include <string>

#include "common/keyed_hash.h"

namespace pelmar {

inline std::string sign_in_code_hash(const KeyedHash& codes, const std::string& user_id, const std::string& code) {
  return codes.hex("sign-in code", user_id + ":" + code);
}

inline std::string pairing_code_hash(const KeyedHash& codes, const std::string& normalised_code) {
  return codes.hex("pairing code", normalised_code);
}

}  // namespace pelmar
