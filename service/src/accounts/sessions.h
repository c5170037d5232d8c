#pragma once
// Sessions: a random token handed to the device once, kept here only as its hash.
#include <chrono>
#include <optional>
#include <string>

#include "common/clock.h"
#include "http/api.h"
#include "store/store.h"

namespace pelmar {

inline constexpr std::chrono::hours kSessionLife{24 * 30};

struct NewSession {
  std::string token;
  TimePoint expires_at;
};

NewSession open_session(Db& db, const std::string& user_id, TimePoint now);
// The caller behind a token, when its session is live and its user active.
std::optional<Caller> find_session(Db& db, const std::string& token, TimePoint now);
void revoke_session(Db& db, const std::string& token_hash, TimePoint now);
void revoke_user_sessions(Db& db, const std::string& user_id, TimePoint now);

}  // namespace pelmar
