/*
 * Turns HTTP calls on client requests into calls on one shared Requests object. An owner route
 * first checks its query or body, then passes the caller's organization id and any path id to a
 * Requests method, and wraps what comes back as JSON or an empty reply. The organization id is
 * taken from the call, never from the path or body. Handlers hold their own shared_ptr copy, which
 * keeps the Requests object alive as long as they exist.
 */
#include "requests/requests_routes.h"

#include "http/body.h"
#include "requests/request_bodies.h"

namespace pelmar {

namespace {
// Returns nothing, so a refusal can only leave by exception; callers run it first so that a
// refused body never reaches Requests.
void expect_empty(Call& call) {
  auto body = call.json_body();
  Fields(body, {}).done();
}
}  // namespace

void add_request_routes(Api& api, std::shared_ptr<Requests> r) {
  api.add("GET", "/requests", Access::Owner, [r](Call& call) {
    const auto& req = call.request();
    // A missing parameter becomes an empty string, which the next check refuses, so the caller
    // must name one of the two lists.
    const auto etat = req.has_param("etat") ? req.get_param_value("etat") : std::string();
    if (etat != "actives" && etat != "ignorees") throw invalid_field("etat", "valeur inconnue");
    return Reply::json_text(r->list(call.organization_id(), etat == "ignorees"));
  });
  api.add("GET", "/requests/count", Access::Owner,
          [r](Call& call) { return Reply::json(r->count(call.organization_id())); });
  api.add("POST", "/requests/paste", Access::Owner, [r](Call& call) {
    const auto text = read_paste_body(call.json_body());
    return Reply::json({{"id", r->paste(call.organization_id(), text)}}, 201);
  });

  // The inbound address and the link come before `{id}` so that their names are no request's.
  api.add("GET", "/requests/inbound", Access::Owner,
          [r](Call& call) { return Reply::json(r->inbound(call.organization_id())); });
  api.add("POST", "/requests/inbound/renew", Access::Owner, [r](Call& call) {
    expect_empty(call);
    return Reply::json(r->renew_inbound(call.organization_id()));
  });
  api.add("POST", "/requests/inbound/revoke", Access::Owner, [r](Call& call) {
    expect_empty(call);
    return Reply::json(r->revoke_inbound(call.organization_id()));
  });
  api.add("PUT", "/requests/inbound/senders", Access::Owner, [r](Call& call) {
    const auto senders = read_senders_body(call.json_body());
    return Reply::json(r->set_senders(call.organization_id(), senders));
  });
  api.add("GET", "/requests/link", Access::Owner,
          [r](Call& call) { return Reply::json(r->link(call.organization_id())); });
  api.add("POST", "/requests/link/renew", Access::Owner, [r](Call& call) {
    expect_empty(call);
    return Reply::json(r->renew_link(call.organization_id()));
  });
  api.add("POST", "/requests/link/revoke", Access::Owner, [r](Call& call) {
    expect_empty(call);
    return Reply::json(r->revoke_link(call.organization_id()));
  });

  api.add("GET", "/requests/{id}", Access::Owner,
          [r](Call& call) { return Reply::json(r->get(call.organization_id(), call.param("id"))); });
  // Registers the POST moves that share one signature: "client" with create_client gives
  // /requests/{id}/client. The reference to api serves only during registration; the inner handler
  // copies r and the member pointer, as it runs after this function has returned.
  const auto action = [&api, r](const char* verb,
                                nlohmann::json (Requests::*move)(const std::string&, const std::string&)) {
    api.add("POST", std::string("/requests/{id}/") + verb, Access::Owner, [r, move](Call& call) {
      expect_empty(call);
      return Reply::json(((*r).*move)(call.organization_id(), call.param("id")));
    });
  };
  action("open", &Requests::open);
  action("client", &Requests::create_client);
  action("ignore", &Requests::ignore);
  action("reopen", &Requests::reopen);
  // Apart from the moves above because Requests::read returns nothing, which does not fit their
  // member pointer type.
  api.add("POST", "/requests/{id}/read", Access::Owner, [r](Call& call) {
    expect_empty(call);
    r->read(call.organization_id(), call.param("id"));
    return Reply::no_content();
  });
  api.add("PUT", "/requests/{id}/contact", Access::Owner, [r](Call& call) {
    const auto contact = read_contact_body(call.json_body());
    return Reply::json(r->save_contact(call.organization_id(), call.param("id"), contact));
  });
  api.add("POST", "/requests/{id}/quote", Access::Owner, [r](Call& call) {
    expect_empty(call);
    return Reply::json({{"quoteId", r->prepare_quote(call.organization_id(), call.param("id"))}});
  });
  api.add("GET", "/requests/{id}/reply", Access::Owner,
          [r](Call& call) { return Reply::json(r->reply_draft(call.organization_id(), call.param("id"))); });
  // The slot is optional, so a reply may offer none. The returned actionId is what the reply/next
  // route below expects in its body.
  api.add("POST", "/requests/{id}/reply", Access::Owner, [r](Call& call) {
    const auto body = read_reply_body(call.json_body());
    return Reply::json({{"actionId", r->create_reply(call.organization_id(), call.param("id"), body.subject, body.text,
                                                     body.slot_starts_at)}},
                       201);
  });
  api.add("POST", "/requests/{id}/reply/next", Access::Owner, [r](Call& call) {
    const auto body = call.json_body();
    Fields f(body, {"actionId"});
    const auto action_id = f.value("actionId", check_uuid);
    f.done();
    return Reply::json(r->reply_next(call.organization_id(), call.param("id"), action_id));
  });
}

void add_request_test_hooks(Api& api, std::shared_ptr<Requests> r) {
  // `{assistant?, inbound?, link?}`: what of the stand-in's outside parts answers.
  api.add("POST", "/_test/requests/switches", Access::Public, [r](Call& call) {
    const auto body = call.json_body();
    Fields f(body, {"assistant", "inbound", "link"});
    const auto assistant = f.boolean("assistant");
    const auto inbound = f.boolean("inbound");
    const auto link = f.boolean("link");
    f.done();
    // The test is for presence, not value: {"link": false} turns the link off and leaves the other
    // two as they were. All fields are read and done() has passed before the first store, so a
    // refused body changes no switch.
    if (assistant) r->switches().assistant = *assistant;
    if (inbound) r->switches().inbound = *inbound;
    if (link) r->switches().link = *link;
    return Reply::no_content();
  });
  api.add("POST", "/_test/requests/inbound/scan", Access::Public, [r](Call&) {
    // Also 0 when no mail folder has been set up through receive_mail_from.
    return Reply::json({{"kept", r->scan_inbound()}});
  });
  api.add("POST", "/_test/requests/read", Access::Public, [r](Call&) {
    // Runs the pass within this call, so the reply comes once it has ended; it may first wait for
    // the worker's own pass.
    return Reply::json({{"read", r->read_waiting()}});
  });
}

}  // namespace pelmar
