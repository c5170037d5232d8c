#include "field/field_routes.h"

#include "catalog/body_values.h"
#include "common/failure.h"
#include "http/body.h"

namespace pelmar {

namespace {
void expect_empty(Call& call) {
  auto body = call.json_body();
  Fields(body, {}).done();
}

std::string query(const Call& call, const char* name) {
  return call.request().has_param(name) ? call.request().get_param_value(name) : "";
}
}  // namespace

void add_field_routes(Api& api, std::shared_ptr<Missions> missions) {
  api.add("GET", "/missions", Access::Owner, [missions](Call& call) {
    const auto state = query(call, "state");
    if (state != "OPEN" && state != "CLOSED") throw invalid_field("state", "valeur inconnue");
    return Reply::json(missions->list(call.organization_id(), state == "OPEN"));
  });

  api.add("GET", "/missions/{id}", Access::Owner,
          [missions](Call& call) { return Reply::json(missions->get(call.organization_id(), call.param("id"))); });

  api.add("POST", "/missions", Access::Owner, [missions](Call& call) {
    const auto input = read_mission_input(call.json_body());
    return Reply::json(missions->create(call.organization_id(), input));
  });

  api.add("PUT", "/missions/{id}", Access::Owner, [missions](Call& call) {
    const auto input = read_mission_input(call.json_body());
    return Reply::json(missions->update(call.organization_id(), call.param("id"), input));
  });

  api.add("POST", "/missions/{id}/status", Access::Owner, [missions](Call& call) {
    const auto body = call.json_body();
    Fields f(body, {"to"});
    BodyValues v(body);
    const auto to = v.choice("to", {"A_FAIRE", "COMMENCEE", "TERMINEE", "ANNULEE"}, false);
    f.done();
    v.done();
    return Reply::json(missions->move(call.organization_id(), call.param("id"), *to));
  });

  api.add("GET", "/missions/{id}/reports", Access::Owner,
          [missions](Call& call) { return Reply::json(missions->reports(call.organization_id(), call.param("id"))); });

  api.add("POST", "/missions/{id}/delay-notice", Access::Owner, [missions](Call& call) {
    expect_empty(call);
    return Reply::json(missions->delay_notice(call.organization_id(), call.param("id")));
  });

  api.add("GET", "/quotes/{id}/mission-draft", Access::Owner,
          [missions](Call& call) { return Reply::json(missions->draft(call.organization_id(), call.param("id"))); });
}

}  // namespace pelmar
