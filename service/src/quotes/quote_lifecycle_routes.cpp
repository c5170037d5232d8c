/*
 * Connects the HTTP routes of a single quote to its lifecycle, PDF and e-mail services, with owner
 * access on each route. The organisation comes from the call and the quote id from the path, and
 * both are passed on together. Handlers capture their service as a shared pointer by value, which
 * keeps it alive as long as the route.
 */
#include "quotes/quote_lifecycle_routes.h"

#include "http/body.h"

namespace pelmar {

namespace {
// An empty field list admits no key. It runs before the transition, so a refused body changes
// nothing.
void expect_empty(Call& call) {
  auto body = call.json_body();
  Fields(body, {}).done();
}
}  // namespace

void add_quote_lifecycle_routes(Api& api, std::shared_ptr<QuoteLifecycle> lifecycle, std::shared_ptr<QuotePdfs> pdfs,
                                std::shared_ptr<QuoteEmails> emails) {
  api.add("POST", "/quotes/{id}/accept", Access::Owner, [lifecycle](Call& call) {
    expect_empty(call);
    return Reply::json(lifecycle->accept(call.organization_id(), call.caller().user_id, call.param("id")));
  });

  api.add("POST", "/quotes/{id}/refuse", Access::Owner, [lifecycle](Call& call) {
    expect_empty(call);
    return Reply::json(lifecycle->refuse(call.organization_id(), call.param("id")));
  });

  api.add("POST", "/quotes/{id}/cancel", Access::Owner, [lifecycle](Call& call) {
    expect_empty(call);
    return Reply::json(lifecycle->cancel(call.organization_id(), call.caller().user_id, call.param("id")));
  });

  api.add("POST", "/quotes/{id}/correct", Access::Owner, [lifecycle](Call& call) {
    expect_empty(call);
    return Reply::json(lifecycle->correct(call.organization_id(), call.param("id")));
  });

  api.add("GET", "/quotes/{id}/pdf", Access::Owner, [pdfs](Call& call) {
    return Reply::file(pdfs->get(call.organization_id(), call.param("id")).bytes, "application/pdf");
  });

  api.add("GET", "/quotes/{id}/email-draft", Access::Owner,
          [emails](Call& call) { return Reply::json(emails->draft(call.organization_id(), call.param("id"))); });

  // Only prepares an action; the message does not leave during this request.
  api.add("POST", "/quotes/{id}/email", Access::Owner, [emails](Call& call) {
    auto request = read_quote_email_request(call.json_body());
    return Reply::json(emails->prepare(call.organization_id(), call.param("id"), request));
  });
}

}  // namespace pelmar
