/*
 * Turns HTTP calls about clients into calls on Clients. Each handler takes the organisation from
 * the call, not from the path or the body, and passes it on with the id or input. Where a body is
 * expected it is read before Clients is called, so an exception while reading it leaves the client
 * unchanged.
 */
#include "clients/clients_routes.h"

#include "http/body.h"

namespace pelmar {

namespace {
// Only exactly "1" counts as set: `archived=true`, an empty value and an absent parameter all give
// false, without an error.
bool flag(const Call& call, const char* name) {
  return call.request().has_param(name) && call.request().get_param_value(name) == "1";
}

void expect_empty(Call& call) {
  auto body = call.json_body();
  Fields(body, {}).done();
}
}  // namespace

// Each handler holds its own copy of the shared pointer, so Clients lives as long as a registered
// handler does.
void add_client_routes(Api& api, std::shared_ptr<Clients> clients) {
  api.add("GET", "/clients", Access::Owner, [clients](Call& call) {
    return Reply::json_text(clients->list(call.organization_id(), flag(call, "archived"), flag(call, "summary")));
  });

  api.add("GET", "/clients/{id}/overview", Access::Owner, [clients](Call& call) {
    // An absent `section` and an empty one reach `overview` alike, as an empty string.
    const auto section = call.request().has_param("section") ? call.request().get_param_value("section") : "";
    return Reply::json(clients->overview(call.organization_id(), call.param("id"), section));
  });

  api.add("POST", "/clients", Access::Owner, [clients](Call& call) {
    auto input = read_client_input(call.json_body());
    return Reply::json(clients->create(call.organization_id(), input));
  });

  api.add("PUT", "/clients/{id}", Access::Owner, [clients](Call& call) {
    auto input = read_client_input(call.json_body());
    return Reply::json(clients->update(call.organization_id(), call.param("id"), input));
  });

  api.add("POST", "/clients/{id}/archive", Access::Owner, [clients](Call& call) {
    expect_empty(call);
    clients->archive(call.organization_id(), call.param("id"));
    return Reply::no_content();
  });

  api.add("POST", "/clients/{id}/restore", Access::Owner, [clients](Call& call) {
    expect_empty(call);
    clients->restore(call.organization_id(), call.param("id"));
    return Reply::no_content();
  });

  api.add("POST", "/clients/{id}/anonymize", Access::Owner, [clients](Call& call) {
    expect_empty(call);
    clients->anonymize(call.organization_id(), call.param("id"));
    return Reply::no_content();
  });
}

}  // namespace pelmar
