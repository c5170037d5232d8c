#pragma once
// The company's saved records as documents print them, read inside the caller's
// transaction: the identity, the owner's signature, and the stamp drawn from the identity.
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "store/store.h"

namespace pelmar {

// The identity as the setup stored it (`legalName`, address, `siret`, …), or null.
nlohmann::json company_identity(Db& db, const std::string& organization_id);
std::optional<std::string> saved_signature_png(Db& db, const std::string& organization_id);
// None until an identity is saved.
std::optional<std::string> stamp_png(Db& db, const std::string& organization_id);

}  // namespace pelmar
