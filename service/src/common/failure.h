#pragma once
// Typed failures of domain code. Each kind stands for one HTTP status; the
// error map in http/api.cpp is the only place that turns them into answers.
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>

namespace pelmar {

enum class FailureKind {
  Invalid,          // 400: the body breaks its contract
  Unauthenticated,  // 401: no session, or a wrong or expired code
  Forbidden,        // 403: a session without the right
  NotFound,         // 404: unknown id, or an id of another organisation
  Conflict,         // 409: a refusal named by a code word
  Gone,             // 410: the content existed but is no longer kept
  TooLarge,         // 413
  UnsupportedType,  // 415
  Unprocessable,    // 422: a file of the right type whose content is refused
  TooMany,          // 429, with retry-after
  Unavailable,      // 503: an outside system switched off
};

class Failure : public std::runtime_error {
 public:
  Failure(FailureKind kind, std::string code, nlohmann::json issues = nullptr, long retry_after_s = 0)
      : std::runtime_error(code),
        kind_(kind),
        code_(std::move(code)),
        issues_(std::move(issues)),
        retry_after_s_(retry_after_s) {}

  FailureKind kind() const { return kind_; }
  const std::string& code() const { return code_; }
  const nlohmann::json& issues() const { return issues_; }
  long retry_after_s() const { return retry_after_s_; }

 private:
  FailureKind kind_;
  std::string code_;
  nlohmann::json issues_;
  long retry_after_s_;
};

inline Failure invalid_field(const std::string& path, const std::string& message) {
  return Failure(FailureKind::Invalid, "INVALIDE", nlohmann::json::array({{{"path", path}, {"message", message}}}));
}
inline Failure not_found(std::string code = "INTROUVABLE") { return {FailureKind::NotFound, std::move(code)}; }
inline Failure unauthenticated(std::string code = "SESSION_INVALIDE") {
  return {FailureKind::Unauthenticated, std::move(code)};
}
inline Failure conflict(std::string code) { return {FailureKind::Conflict, std::move(code)}; }
inline Failure too_many(long retry_after_s) { return {FailureKind::TooMany, "TROP_D_ESSAIS", nullptr, retry_after_s}; }

}  // namespace pelmar
