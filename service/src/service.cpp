#include "service.h"

#include "accounts/accounts_routes.h"
#include "team/team_routes.h"
#include "testing/test_hooks.h"

namespace pelmar {

std::unique_ptr<Api> build_api(Services& s) {
  auto api = std::make_unique<Api>(s.options.allowed_origins, [&s](const std::string& token) {
    return s.store.read([&](Db& db) { return find_session(db, token, s.clock.now()); });
  });
  add_account_routes(*api, std::make_shared<Accounts>(s));
  add_team_routes(*api, std::make_shared<Team>(s));
  if (s.options.test_hooks) add_test_hooks(*api, s);
  return api;
}

}  // namespace pelmar
