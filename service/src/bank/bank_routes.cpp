/*
 * Connects HTTP paths to the two bank objects: accounts and statement imports go to one, matching
 * of operations to the other. Each handler takes the organization from the call, not from the
 * body, makes one call on its object and answers JSON. Handlers keep their own shared pointer, so
 * the objects live as long as the routes. Nothing is caught here, so an exception leaves before
 * the `ok` reply is built.
 */
#include "bank/bank_routes.h"

#include "http/body.h"

namespace pelmar {

namespace {
// A statement of 5 MiB in Base64 and the few fields beside it.
constexpr size_t kPreviewBodyLimit = 7 * 1024 * 1024;
// 5,000 operations of 300-character labels and 120-character references, written out in JSON.
constexpr size_t kImportBodyLimit = 4 * 1024 * 1024;

// Called before the change in routes that take all they need from the path, so an exception raised
// over the body leaves the data untouched.
void expect_empty(Call& call) {
  auto body = call.json_body();
  Fields(body, {}).done();
}
}  // namespace

void add_bank_routes(Api& api, std::shared_ptr<BankImports> imports, std::shared_ptr<BankMatching> matching) {
  api.add("GET", "/bank/accounts", Access::Owner,
          [imports](Call& call) { return Reply::json(imports->accounts(call.organization_id())); });

  api.add("POST", "/bank/accounts", Access::Owner, [imports](Call& call) {
    return Reply::json(imports->create_account(call.organization_id(), read_account_input(call.json_body())));
  });

  // The file travels inside the JSON: 5 MiB in Base64 is 5 × 4/3, about 6.67 MiB, which leaves a
  // third of a MiB for the other fields.
  api.add(
      "POST", "/bank/imports/preview", Access::Owner,
      [imports](Call& call) {
        return Reply::json(imports->preview(call.organization_id(), read_preview_input(call.json_body())));
      },
      json_body(kPreviewBodyLimit));

  // 5,000 operations of 420 characters are 2.1 million characters; the limit is about twice that,
  // for field names, quotes and characters of several bytes.
  api.add(
      "POST", "/bank/imports", Access::Owner,
      [imports](Call& call) {
        imports->import(call.organization_id(), read_import_input(call.json_body()));
        return Reply::json({{"ok", true}});
      },
      json_body(kImportBodyLimit));

  api.add("GET", "/bank/imports", Access::Owner,
          [imports](Call& call) { return Reply::json(imports->imports(call.organization_id())); });

  api.add("POST", "/bank/imports/{id}/withdraw", Access::Owner, [imports](Call& call) {
    expect_empty(call);
    imports->withdraw(call.organization_id(), call.param("id"));
    return Reply::json({{"ok", true}});
  });

  api.add("GET", "/bank/to-match", Access::Owner,
          [matching](Call& call) { return Reply::json(matching->to_match(call.organization_id())); });

  api.add("POST", "/bank/lines/{id}/match", Access::Owner, [matching](Call& call) {
    matching->match(call.organization_id(), call.param("id"), read_match_choice(call.json_body()));
    return Reply::json({{"ok", true}});
  });

  api.add("POST", "/bank/matches/{matchId}/cancel", Access::Owner, [matching](Call& call) {
    expect_empty(call);
    matching->unmatch(call.organization_id(), call.param("matchId"));
    return Reply::json({{"ok", true}});
  });
}

}  // namespace pelmar
