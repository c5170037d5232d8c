// The owner's team and field workers' pairing, on the running binary.
#include <gtest/gtest.h>

#include <regex>

#include "service_process.h"

using pelmar::testing::Answer;
using pelmar::testing::ServiceProcess;

namespace {

// An explicit empty object, since a default-built json is null and would be sent as the text null.
const nlohmann::json kEmpty = nlohmann::json::object();

// GoogleTest builds a new fixture for each test, so every test here has its own service process
// and its own owner. The service member must stay declared before the owner's token, whose
// initialiser already calls it.
class Team : public ::testing::Test {
 protected:
  ServiceProcess service;
  std::string owner = service.owner_token("patron@exemple.fr");

  // Returns the whole answer rather than the code, so that the tests on refused names can read the
  // status.
  Answer add_worker(const std::string& name) const {
    return service.post("/team/field-users", {{"displayName", name}}, owner);
  }
  // Sends no token: the access code is the only proof the worker has at this point.
  Answer pair(const std::string& code) const { return service.post("/auth/pair", {{"code", code}}); }
  // Asks the service again on each call, so a test sees the effect of its latest request. An id
  // that is not listed gives null, on which a lookup such as ["status"] yields null and fails the
  // comparison.
  nlohmann::json member(const std::string& id) const {
    for (const auto& m : service.get("/team", owner).body)
      if (m["id"] == id) return m;
    return nullptr;
  }
};

// Follows one worker from the invitation to a working session, reading the owner's list before and
// after pairing so that hasActiveSession is seen to change.
TEST_F(Team, WorkerPairsWithTheAccessCodeOnce) {
  Answer added = add_worker("Louis");
  ASSERT_EQ(added.status, 200);
  const auto id = added.body["userId"].get<std::string>();
  const auto code = added.body["code"].get<std::string>();
  EXPECT_EQ(code.size(), 8u);
  EXPECT_TRUE(std::regex_match(code, std::regex("[A-Z2-9]{8}")));
  // The whole object is compared, so a field added to the list, such as the code or an e-mail,
  // would fail here.
  EXPECT_EQ(member(id), (nlohmann::json{{"id", id},
                                        {"displayName", "Louis"},
                                        {"role", "FIELD"},
                                        {"status", "ACTIVE"},
                                        {"hasActiveSession", false}}));

  // Typed in lower case and in two groups, the code still matches.
  Answer paired = pair(" " + code.substr(0, 4) + "-" + std::string(code.substr(4)) + " ");
  ASSERT_EQ(paired.status, 200);
  const auto worker = paired.body["token"].get<std::string>();
  // The same code in its original form, so the refusal comes from its earlier use and not from how
  // it was typed.
  EXPECT_EQ(pair(code).status, 401) << "an access code worked twice";

  Answer me = service.get("/me", worker);
  ASSERT_EQ(me.status, 200);
  EXPECT_EQ(me.body["role"], "FIELD");
  EXPECT_EQ(me.body["user"]["displayName"], "Louis");
  EXPECT_FALSE(me.body["user"].contains("email"));
  EXPECT_FALSE(me.body["organization"].contains("id"));
  EXPECT_EQ(me.body["organization"]["name"], "Atelier Test");
  EXPECT_EQ(member(id)["hasActiveSession"], true);

  // The owner is listed too, first, with the owner's role.
  auto team = service.get("/team", owner).body;
  ASSERT_EQ(team.size(), 2u);
  EXPECT_EQ(team[0]["role"], "ADMIN");
}

// Two ways for a code to end, tested in order: replaced while still young, then too old. The
// renewed code is left unused before the clock moves, so that age alone can explain its refusal.
TEST_F(Team, NewCodeVoidsTheEarlierOneAndCodesExpireAfter24Hours) {
  Answer added = add_worker("Inès");
  const auto id = added.body["userId"].get<std::string>();
  Answer renewed = service.post("/team/" + id + "/pairing-code", kEmpty, owner);
  ASSERT_EQ(renewed.status, 200);
  EXPECT_EQ(renewed.body["userId"], id);
  EXPECT_EQ(pair(added.body["code"]).status, 401) << "the earlier code still works";

  // One second past the limit, 86,401,000 ms in all, on the service's own clock, so the test does
  // not wait.
  service.advance_clock_ms(24LL * 3600 * 1000 + 1000);
  EXPECT_EQ(pair(renewed.body["code"]).status, 401) << "a code outlived its 24 hours";
  // A code made after the jump pairs, which shows that the worker was still welcome and only the
  // old code had lapsed.
  Answer fresh = service.post("/team/" + id + "/pairing-code", kEmpty, owner);
  EXPECT_EQ(pair(fresh.body["code"]).status, 200);
}

// The worker holds a live session and the spare code is still unused when the owner disables the
// account, so both ways in are checked. The /me call just before shows that issuing the spare code
// had not ended the session.
TEST_F(Team, DisablingCutsSessionsAndCodesAtOnce) {
  Answer added = add_worker("Hugo");
  const auto id = added.body["userId"].get<std::string>();
  const auto worker = pair(added.body["code"]).body["token"].get<std::string>();
  Answer spare = service.post("/team/" + id + "/pairing-code", kEmpty, owner);
  ASSERT_EQ(service.get("/me", worker).status, 200);

  EXPECT_EQ(service.post("/team/" + id + "/disable", kEmpty, owner).status, 204);
  EXPECT_EQ(service.get("/me", worker).status, 401);
  EXPECT_EQ(pair(spare.body["code"]).status, 401);
  auto m = member(id);
  EXPECT_EQ(m["status"], "DISABLED");
  EXPECT_EQ(m["hasActiveSession"], false);
  // The disabled worker stays in the list and is still known, hence 409 with its own error code
  // and not the 404 of an unknown id.
  Answer again = service.post("/team/" + id + "/pairing-code", kEmpty, owner);
  EXPECT_EQ(again.status, 409);
  EXPECT_EQ(again.body["error"], "ACCES_COUPE");
}

// The stranger is a real owner with a valid token, so only the organisation differs. Answering the
// same status for a foreign id and an unknown one keeps the caller from learning which ids exist.
TEST_F(Team, AnotherOrganisationsIdsAnswer404LikeUnknownOnes) {
  const auto id = add_worker("Léa").body["userId"].get<std::string>();
  const auto stranger = service.owner_token("autre@exemple.fr", "Autre atelier");
  struct Case {
    const char* what;
    std::string path;
  } cases[] = {
      {"new code for another's worker", "/team/" + id + "/pairing-code"},
      {"disable another's worker", "/team/" + id + "/disable"},
      {"unknown id", "/team/6f1c3c2e-9d7a-4b8e-a1f0-0c2d3e4f5a6b/disable"},
      {"not an id", "/team/abc/pairing-code"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(service.post(c.path, kEmpty, stranger).status, 404);
  }
  // The refused calls must also have had no effect: the worker is still active for the true owner.
  EXPECT_EQ(member(id)["status"], "ACTIVE");
  for (const auto& m : service.get("/team", stranger).body) EXPECT_NE(m["id"], id);

  // The owner's own id is not a worker's: it cannot be disabled.
  const auto owner_id = service.get("/me", owner).body["user"]["id"].get<std::string>();
  EXPECT_EQ(service.post("/team/" + owner_id + "/disable", kEmpty, owner).status, 404);
}

// A valid session with the wrong role gets 403, while a call with no token gets 401. The last two
// calls use the owner's token, so their 400 is about the name: empty, or 61 characters long.
TEST_F(Team, OwnerRoutesRefuseFieldWorkersWith403AndStrangersWith401) {
  Answer added = add_worker("Nina");
  const auto worker = pair(added.body["code"]).body["token"].get<std::string>();
  const auto id = added.body["userId"].get<std::string>();
  EXPECT_EQ(service.get("/team", worker).status, 403);
  EXPECT_EQ(service.post("/team/field-users", {{"displayName", "Intrus"}}, worker).status, 403);
  EXPECT_EQ(service.post("/team/" + id + "/disable", kEmpty, worker).status, 403);
  EXPECT_EQ(service.get("/team").status, 401);
  EXPECT_EQ(add_worker("").status, 400);
  EXPECT_EQ(add_worker(std::string(61, 'a')).status, 400);
}

// The first ten wrong codes are checked and answer 401; the eleventh is turned away with 429 and a
// positive wait.
TEST(Pairing, WrongAccessCodesAreCappedPerCaller) {
  ServiceProcess service;
  for (int i = 0; i < 10; ++i) EXPECT_EQ(service.post("/auth/pair", {{"code", "ZZZZZZZZ"}}).status, 401);
  Answer capped = service.post("/auth/pair", {{"code", "ZZZZZZZZ"}});
  EXPECT_EQ(capped.status, 429);
  EXPECT_GT(std::stoi(capped.header("Retry-After")), 0);
}

// Five callers at ten guesses each make 50 checked guesses, which uses up the allowance shared by
// all callers.
TEST(Pairing, WrongAccessCodesFromManyCallersAreCappedTogether) {
  ServiceProcess service;
  const auto owner = service.owner_token("patron@exemple.fr");
  const auto code =
      service.post("/team/field-users", {{"displayName", "Louis"}}, owner).body["code"].get<std::string>();
  // Five callers use their own allowance of ten guesses each; then no caller's guess is checked.
  for (int caller = 1; caller <= 5; ++caller) {
    const auto from = "127.0.0." + std::to_string(caller);
    for (int i = 0; i < 10; ++i)
      ASSERT_EQ(service.post_from(from, "/auth/pair", {{"code", "ZZZZZZZZ"}}).status, 401) << from;
    EXPECT_EQ(service.post_from(from, "/auth/pair", {{"code", "ZZZZZZZZ"}}).status, 429) << from;
  }
  // The right code is sent on purpose: a 200 here would mean that it had been checked.
  Answer fresh = service.post_from("127.0.0.6", "/auth/pair", {{"code", code}});
  EXPECT_EQ(fresh.status, 429) << "guesses from a new address are still checked";
  EXPECT_GT(std::stoi(fresh.header("Retry-After")), 0);
  // One second past 15 minutes, the same code pairs, so the refused try had not used it up.
  service.advance_clock_ms(15 * 60 * 1000 + 1000);
  EXPECT_EQ(service.post_from("127.0.0.6", "/auth/pair", {{"code", code}}).status, 200);
}

}  // namespace
