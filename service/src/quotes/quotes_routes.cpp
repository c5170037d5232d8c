/*
 * Puts the quote endpoints on the API, all open to the owner only. Each handler checks what it
 * needs from the request, passes it with the caller's organisation to the shared Quotes, and turns
 * the result into a reply. The handlers hold copies of the shared pointer, so the service lives as
 * long as the routes that use it.
 */
#include "quotes/quotes_routes.h"

#include "common/value_rules.h"
#include "http/body.h"

namespace pelmar {

void add_quote_routes(Api& api, std::shared_ptr<Quotes> quotes) {
  api.add("GET", "/quotes", Access::Owner,
          [quotes](Call& call) { return Reply::json_text(quotes->list(call.organization_id())); });

  api.add("GET", "/quotes/{id}", Access::Owner,
          [quotes](Call& call) { return Reply::json(quotes->get(call.organization_id(), call.param("id"))); });

  api.add(
      "POST", "/quotes", Access::Owner,
      [quotes](Call& call) {
        // Read before create runs, so a body that cannot be read never reaches the quotes. The
        // flag is true here and false for an update.
        auto body = read_quote_sync_body(call.json_body(), true);
        return Reply::json(quotes->create(call.organization_id(), body));
      },
      json_body(kQuoteBodyLimit));

  api.add(
      "PUT", "/quotes/{id}", Access::Owner,
      [quotes](Call& call) {
        auto body = read_quote_sync_body(call.json_body(), false);
        return Reply::json(quotes->update(call.organization_id(), call.param("id"), body));
      },
      json_body(kQuoteBodyLimit));

  api.add("POST", "/quotes/{id}/discard", Access::Owner, [quotes](Call& call) {
    // The empty field list means a discard takes nothing from its body.
    Fields(call.json_body(), {}).done();
    quotes->discard(call.organization_id(), call.param("id"));
    return Reply::no_content();
  });

  api.add("POST", "/quotes/{id}/sign", Access::Owner, [quotes](Call& call) {
    auto body = call.json_body();
    Fields f(body, {"updatedAt", "totalTtcCents"});
    const auto updated_at = f.value("updatedAt", check_instant);
    const auto total = f.integer("totalTtcCents", 0, kMaxSafeInteger, false);
    f.done();
    // A body without a total reaches sign as 0 cents.
    return Reply::json(quotes->sign(call.organization_id(), call.param("id"), updated_at, total.value_or(0)));
  });
}

}  // namespace pelmar
