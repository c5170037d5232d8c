/*
 * Puts the team's routes on the API, open to owners only. The POST handlers deal with the body
 * first, then call `Team` with the organisation of the call, never one named in the body. Each
 * handler holds its own share of the `Team`, which therefore lives as long as the routes do.
 */
#include "team/team_routes.h"

#include "http/body.h"

namespace pelmar {

namespace {
void expect_empty(Call& call) {
  auto body = call.json_body();
  Fields(body, {}).done();
}
}  // namespace

void add_team_routes(Api& api, std::shared_ptr<Team> team) {
  api.add("GET", "/team", Access::Owner,
          [team](Call& call) { return Reply::json(team->members(call.organization_id())); });

  api.add("POST", "/team/field-users", Access::Owner, [team](Call& call) {
    auto body = call.json_body();
    Fields f(body, {"displayName"});
    auto display_name = f.text("displayName", {TextVariant::PlainLine, 1, 60});
    // Comes before the worker is added, so a body refused here changes nothing.
    f.done();
    return Reply::json(team->add_field_user(call.organization_id(), display_name));
  });

  api.add("POST", "/team/{userId}/pairing-code", Access::Owner, [team](Call& call) {
    expect_empty(call);
    return Reply::json(team->new_pairing_code(call.organization_id(), call.param("userId")));
  });

  api.add("POST", "/team/{userId}/disable", Access::Owner, [team](Call& call) {
    expect_empty(call);
    team->disable(call.organization_id(), call.param("userId"));
    return Reply::no_content();
  });
}

}  // namespace pelmar
