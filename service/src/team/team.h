#pragma once
// The owner's team: field workers added by first name, each pairing a device
// with a single-use access code, and cut off at once when disabled.
#include <nlohmann/json.hpp>
#include <string>

#include "service.h"

namespace pelmar {

inline constexpr std::chrono::hours kPairingCodeLife{24};

class Team {
 public:
  explicit Team(Services& services);

  // Owner and workers of the organisation, oldest first.
  nlohmann::json members(const std::string& organization_id);
  // The new worker's first access code: `{userId, code, expiresAt}`.
  nlohmann::json add_field_user(const std::string& organization_id, const std::string& display_name);
  // A fresh access code; earlier unused ones stop working.
  nlohmann::json new_pairing_code(const std::string& organization_id, const std::string& user_id);
  // Cuts the worker's access: sessions and codes end at once.
  void disable(const std::string& organization_id, const std::string& user_id);

 private:
  Services& s_;
};

// Creates a pairing code for a worker inside the caller's transaction (earlier unused ones are voided).
nlohmann::json issue_pairing_code(Db& db, const KeyedHash& codes, const std::string& user_id, TimePoint now);

}  // namespace pelmar
