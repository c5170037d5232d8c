/*
 * Connects the HTTP calls on actions to one shared Actions object. Handlers check the shape of the
 * body, then pass on the caller's organisation and the id from the path; whether the action's
 * status allows the change is left to Actions. A second set of routes under /_test creates actions
 * in chosen states, sets how mail behaves and runs due actions at once. The handlers hold shared
 * pointers, so the object lives as long as they do.
 */
#include "actions/actions_routes.h"

#include <regex>

#include "common/clock.h"
#include "common/failure.h"
#include "http/body.h"

namespace pelmar {

namespace {
// Run before the action is touched, so a body that fails the check changes nothing.
void expect_empty(Call& call) {
  auto body = call.json_body();
  Fields(body, {}).done();
}

// The whole input must match: exactly 64 lowercase hex digits, so 63 digits or an uppercase letter
// are refused. The pattern is static and built once.
ValueCheck check_digest(std::string_view input) {
  static const std::regex hex("[0-9a-f]{64}");
  if (!std::regex_match(input.begin(), input.end(), hex)) return {std::nullopt, "empreinte invalide"};
  return {std::string(input), ""};
}
}  // namespace

void add_action_routes(Api& api, std::shared_ptr<Actions> actions) {
  api.add("GET", "/actions", Access::Owner,
          [actions](Call& call) { return Reply::json(actions->list(call.organization_id())); });

  api.add("GET", "/actions/{actionId}", Access::Owner,
          [actions](Call& call) { return Reply::json(actions->get(call.organization_id(), call.param("actionId"))); });

  api.add("POST", "/actions/{actionId}/approve", Access::Owner, [actions](Call& call) {
    auto body = call.json_body();
    Fields f(body, {"payloadSha256"});
    auto sha256 = f.value("payloadSha256", check_digest);
    f.done();
    return Reply::json(actions->approve(call.organization_id(), call.param("actionId"), sha256));
  });

  api.add("POST", "/actions/{actionId}/cancel", Access::Owner, [actions](Call& call) {
    expect_empty(call);
    actions->cancel(call.organization_id(), call.param("actionId"));
    // Also the answer when the action was still waiting for approval and there was nothing to take
    // back.
    return Reply::no_content();
  });

  api.add("POST", "/actions/{actionId}/reject", Access::Owner, [actions](Call& call) {
    expect_empty(call);
    actions->reject(call.organization_id(), call.param("actionId"));
    return Reply::no_content();
  });

  api.add("PUT", "/actions/{actionId}", Access::Owner, [actions](Call& call) {
    auto body = call.json_body();
    Fields f(body, {"subject", "text"});
    // Only lengths and text form are checked here, 1 to 200 for the subject and 1 to 20000 for the
    // text; adjust then checks the merged payload against its kind's contract.
    auto subject = f.text("subject", {TextVariant::MessageLine, 1, 200});
    auto text = f.text("text", {TextVariant::MessageBody, 1, 20000});
    f.done();
    return Reply::json(actions->adjust(call.organization_id(), call.param("actionId"), subject, text));
  });

  api.add("POST", "/actions/{actionId}/prepare-again", Access::Owner, [actions](Call& call) {
    expect_empty(call);
    return Reply::json(actions->prepare_again(call.organization_id(), call.param("actionId")));
  });
}

void add_action_test_hooks(Api& api, std::shared_ptr<Actions> actions) {
  // Creates an action for the caller's organisation: `{kind, payload, linkUrl?, status?, outcome?}`.
  api.add("POST", "/_test/actions", Access::Owner, [actions](Call& call) {
    auto body = call.json_body();
    Fields v(body, {"kind", "payload", "linkUrl", "status", "outcome"});
    // An explicit null counts as absent.
    const auto present = [&](const char* key) { return body.contains(key) && !body[key].is_null(); };
    for (const char* key : {"kind", "linkUrl"})
      if (present(key) && !body[key].is_string()) v.issue(key, "texte attendu");
    if (present("payload") && !body["payload"].is_object()) v.issue("payload", "objet attendu");
    // EXECUTING stands for a sending caught under way when the service stopped.
    const auto status = v.choice("status", {"PENDING_APPROVAL", "FAILED", "EXECUTING"}, true);
    const auto outcome = v.choice("outcome", {"REFUSE", "ERREUR", "INCERTAIN"}, true);
    v.done();
    NewAction a;
    // A missing kind or payload is not reported here: it goes on as an empty string or an empty
    // object, and the contract check in create judges it.
    if (present("kind")) a.kind = body["kind"].get<std::string>();
    a.payload = present("payload") ? body["payload"] : nlohmann::json::object();
    if (present("linkUrl")) a.link_url = body["linkUrl"].get<std::string>();
    a.status = status.value_or("PENDING_APPROVAL");
    // An outcome given with another status is dropped; a failure without one becomes ERREUR.
    if (a.status == "FAILED") a.outcome = outcome.value_or("ERREUR");
    auto id = actions->create(call.organization_id(), a);
    return Reply::json(actions->get(call.organization_id(), id), 201);
  });

  // `{available, refuse?}`: the mail switch, and the addresses the sending service refuses.
  api.add("POST", "/_test/actions/mail", Access::Public, [actions](Call& call) {
    auto body = call.json_body();
    if (!body.contains("available") || !body["available"].is_boolean())
      throw invalid_field("available", "booléen attendu");
    // Built in full before either setting changes, so a bad entry leaves both as they were.
    // Without `refuse` the set stays empty, and the call clears earlier refusals.
    std::set<std::string> refused;
    if (body.contains("refuse")) {
      if (!body["refuse"].is_array()) throw invalid_field("refuse", "liste attendue");
      for (const auto& a : body["refuse"]) {
        if (!a.is_string()) throw invalid_field("refuse", "liste attendue");
        refused.insert(a.get<std::string>());
      }
    }
    actions->set_mail_available(body["available"].get<bool>());
    actions->set_refused_addresses(std::move(refused));
    return Reply::json({{"available", body["available"]}});
  });

  // Runs a pass inside the request, after waiting for any pass under way. The approval delay still
  // holds: only actions due by the service's clock are run.
  api.add("POST", "/_test/actions/run", Access::Public, [actions](Call&) {
    return Reply::json({{"ran", actions->run_due()}});
  });
}

}  // namespace pelmar
