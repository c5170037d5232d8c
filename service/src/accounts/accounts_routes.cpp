/*
 * Registers the HTTP routes for sign-up, sign-in by mailed code, device pairing, logout and the
 * caller's profile. The public ones read their JSON body through Fields and close it with done()
 * before calling Accounts; the others take the caller from the session. Each handler holds its own
 * copy of the shared pointer, which keeps Accounts alive as long as the routes, and Accounts
 * itself needs to be owned that way for the work it posts after an answer.
 */
#include "accounts/accounts_routes.h"

#include "common/clock.h"
#include "http/body.h"

namespace pelmar {

namespace {
nlohmann::json session_answer(const NewSession& s) {
  // The one place where the token leaves in clear: the sessions table has only its hash, so it
  // can't be shown again.
  return {{"token", s.token}, {"expiresAt", format_instant(s.expires_at)}};
}
}  // namespace

void add_account_routes(Api& api, std::shared_ptr<Accounts> accounts) {
  api.add("POST", "/auth/signup", Access::Public, [accounts](Call& call) {
    auto body = call.json_body();
    Fields f(body, {"organizationName", "displayName", "email"});
    auto organization_name = f.text("organizationName", {TextVariant::PlainLine, 1, 120});
    auto display_name = f.text("displayName", {TextVariant::PlainLine, 1, 60});
    auto email = f.value("email", check_email);
    f.done();
    accounts->signup(organization_name, display_name, email);
    return Reply::no_content();
  });

  api.add("POST", "/auth/login/request", Access::Public, [accounts](Call& call) {
    auto body = call.json_body();
    Fields f(body, {"email"});
    auto email = f.value("email", check_email);
    f.done();
    accounts->request_code(email);
    return Reply::no_content();
  });

  api.add("POST", "/auth/login/verify", Access::Public, [accounts](Call& call) {
    auto body = call.json_body();
    Fields f(body, {"email", "code"});
    auto email = f.value("email", check_email);
    auto code = f.value("code", check_six_digit_code);
    f.done();
    return Reply::json(session_answer(accounts->verify_code(email, code)));
  });

  api.add("POST", "/auth/pair", Access::Public, [accounts](Call& call) {
    auto body = call.json_body();
    Fields f(body, {"code"});
    // Only the length is checked here, because pair() normalises the code before hashing it.
    auto code = f.text("code", {TextVariant::PlainLine, 1, 20});
    f.done();
    // The address is the key under which wrong codes are counted, so devices behind one address
    // share that cap.
    return Reply::json(session_answer(accounts->pair(code, call.remote_address())));
  });

  api.add("POST", "/auth/logout", Access::AnySession, [accounts](Call& call) {
    accounts->logout(call.caller());
    return Reply::no_content();
  });

  api.add("GET", "/me", Access::AnySession,
          [accounts](Call& call) { return Reply::json(accounts->me(call.caller())); });
}

}  // namespace pelmar
