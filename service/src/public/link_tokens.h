#pragma once
// The tokens of public addresses (a folder's deposit link, the request link): 128 random bits
// in the address, found again by their keyed hash, and kept sealed so that the owner can be
// shown the address again while a copied database gives none back.
#include <optional>
#include <string>
#include <string_view>

#include "common/keyed_hash.h"
#include "common/secret_box.h"

namespace pelmar {

struct IssuedToken {
  std::string token;        // goes into the address, never stored as it is
  std::string lookup_hash;  // stored, to find the record from an address
  std::string sealed;       // stored, to show the address again
};

class LinkTokens {
 public:
  // `purpose` keeps the tokens of different kinds of address apart.
  LinkTokens(const KeyedHash& hashes, const SecretBox& box, std::string purpose)
      : hashes_(hashes), box_(box), purpose_(std::move(purpose)) {}

  // A new token for the record, its seal bound to that record.
  IssuedToken issue(const std::string& record_id) const;
  // The hash to look an address's token up by; nullopt for anything that is not a token's form.
  std::optional<std::string> lookup_hash(std::string_view token) const;
  // The token sealed for this record, or nullopt when the seal does not open there.
  std::optional<std::string> open(std::string_view sealed, const std::string& record_id) const;

 private:
  const KeyedHash& hashes_;
  const SecretBox& box_;
  std::string purpose_;
};

}  // namespace pelmar
