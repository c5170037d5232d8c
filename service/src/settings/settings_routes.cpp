/*
 * Links the owner's settings addresses to the Settings object. Each handler takes the organisation
 * from the call and not from the body, and bodies are read and checked before Settings is asked to
 * write.
 */
#include "settings/settings_routes.h"

#include "http/body.h"

namespace pelmar {

// Each handler holds its own share of settings, which keeps the object alive as long as the
// routes.
void add_settings_routes(Api& api, std::shared_ptr<Settings> settings) {
  api.add("GET", "/quote-settings", Access::Owner,
          [settings](Call& call) { return Reply::json(settings->quote_settings(call.organization_id())); });

  // The body is read in full before the save starts, so one that is refused with an exception
  // leaves the stored row as it was.
  api.add("PUT", "/quote-settings", Access::Owner, [settings](Call& call) {
    settings->save_quote_settings(call.organization_id(), read_quote_settings(call.json_body()));
    return Reply::no_content();
  });

  api.add("GET", "/invoice-settings", Access::Owner,
          [settings](Call& call) { return Reply::json(settings->invoice_settings(call.organization_id())); });

  api.add("PUT", "/invoice-settings", Access::Owner, [settings](Call& call) {
    settings->save_invoice_settings(call.organization_id(), read_invoice_settings(call.json_body()));
    return Reply::no_content();
  });

  api.add("POST", "/invoice-settings/counter-start", Access::Owner, [settings](Call& call) {
    auto body = call.json_body();
    Fields f(body, {"lastNumber"});
    // The same range as the CHECK on invoice_counter_starts; 0 is a valid start.
    const auto last = f.integer("lastNumber", 0, 999'999, false);
    // Must come before the dereference below, which relies on a missing or refused lastNumber
    // having ended the call here.
    f.done();
    return Reply::json(settings->set_counter_start(call.organization_id(), *last));
  });
}

}  // namespace pelmar
