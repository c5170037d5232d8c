/*
 * Maps the owner's HTTP calls onto Expenses: a handler takes the organization from the call, turns
 * the path, query or body into typed input, and leaves the business rules to the service. Failures
 * leave as exceptions, so a handler builds only the success reply.
 */
#include "expenses/expenses_routes.h"

#include "common/failure.h"
#include "expenses/expense_export.h"
#include "http/body.h"

namespace pelmar {

namespace {
// A missing parameter becomes an empty text, leaving page() to judge it like a day that was sent.
std::string query(const Call& call, const char* name) {
  return call.request().has_param(name) ? call.request().get_param_value(name) : "";
}
}  // namespace

// The handlers hold copies of the shared pointer, so the service lives as long as they do.
void add_expense_routes(Api& api, std::shared_ptr<Expenses> expenses) {
  api.add("GET", "/expenses", Access::Owner, [expenses](Call& call) {
    return Reply::json(expenses->page(call.organization_id(), query(call, "from"), query(call, "to")));
  });

  api.add("POST", "/expenses/entries", Access::Owner, [expenses](Call& call) {
    return Reply::json(expenses->add_entry(call.organization_id(), read_expense_entry(call.json_body())));
  });

  api.add("DELETE", "/expenses/entries/{id}", Access::Owner, [expenses](Call& call) {
    expenses->delete_entry(call.organization_id(), call.param("id"));
    return Reply::json({{"ok", true}});
  });

  // The source in the path is resolved before the body is read, so an unknown one is not found
  // whatever the body holds.
  api.add("PUT", "/expenses/{source}/{id}/classification", Access::Owner, [expenses](Call& call) {
    const auto source = expense_source_named(call.param("source"));
    if (!source) throw not_found();
    expenses->classify(call.organization_id(), *source, call.param("id"),
                       read_expense_classification(call.json_body()));
    return Reply::json({{"ok", true}});
  });

  api.add("POST", "/expenses/links", Access::Owner, [expenses](Call& call) {
    expenses->link(call.organization_id(), read_expense_link(call.json_body()));
    return Reply::json({{"ok", true}});
  });

  api.add("DELETE", "/expenses/links/{bankLineId}", Access::Owner, [expenses](Call& call) {
    expenses->unlink(call.organization_id(), call.param("bankLineId"));
    return Reply::json({{"ok", true}});
  });

  // The spreadsheet is made from the same page as the screen, so its period rules and figures are
  // the same.
  api.add("GET", "/analytics/export-frais.csv", Access::Owner, [expenses](Call& call) {
    const auto page = expenses->page(call.organization_id(), query(call, "from"), query(call, "to"));
    return Reply::file(expenses_csv(page), "text/csv; charset=utf-8");
  });
}

}  // namespace pelmar
