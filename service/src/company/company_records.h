#pragma once
// The company's saved records as documents print them and other areas read them, inside the
// caller's transaction: the identity, the owner's signature, the stamp drawn from the identity,
// and the working habits, whose days and hours the planning shares.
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
// The `WorkingHabits` as saved, or null before any answer.
nlohmann::json working_habits(Db& db, const std::string& organization_id);
// Replaces the working days and hours of the habits (checked by `read_working_habits`); the other
// answers stay, and before any answer the rest is the empty record.
void save_working_time(Db& db, const std::string& organization_id, const nlohmann::json& work_days,
                       const nlohmann::json& work_hours);

}  // namespace pelmar
