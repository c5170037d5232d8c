#pragma once
// Accounts without passwords: an owner signs up and signs in with a code
// mailed to the address; a field worker pairs a device with an access code.
// Answers never tell whether an address has an account.
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "accounts/sessions.h"
#include "http/attempts.h"
#include "service.h"

namespace pelmar {

inline constexpr std::chrono::minutes kSignInCodeLife{10};
inline constexpr std::chrono::minutes kAttemptWindow{15};

struct NewAccount {
  std::string organization_name;
  std::string display_name;
};

class Accounts : public std::enable_shared_from_this<Accounts> {
 public:
  explicit Accounts(Services& services);

  // Creates the organisation and its owner unless the address has an account; either way a sign-in code
  // is mailed. Both happen after the answer.
  void signup(const std::string& organization_name, const std::string& display_name, const std::string& email);
  // Mails a sign-in code, after the answer, when the address has an account.
  void request_code(const std::string& email);
  NewSession verify_code(const std::string& email, const std::string& code);
  // `peer` identifies the caller for its cap on wrong access codes; every caller together has one too.
  NewSession pair(const std::string& code, const std::string& peer);
  void logout(const Caller& caller);
  nlohmann::json me(const Caller& caller);

 private:
  void mail_code(Db& db, const std::string& user_id, const std::string& display_name, const std::string& email,
                 TimePoint now);
  void check_mail_cap(Db& db, const std::string& email, TimePoint now);
  void after_answer(const std::string& email, std::optional<NewAccount> account, TimePoint now);

  Services& s_;
  AttemptCap code_mails_{"sign-in-mail", 5, kAttemptWindow};
  AttemptCap wrong_codes_{"sign-in-code", 5, kAttemptWindow};
  AttemptCap wrong_pairings_{"pairing-code", 10, kAttemptWindow};
  AttemptCap all_wrong_pairings_{"pairing-code-all", 50, kAttemptWindow};
  static constexpr const char* kEveryCaller = "*";
};

}  // namespace pelmar
