/*
 * Registers the HTTP routes of the receipts book, declarations and thresholds, all with owner
 * access. Each handler checks the query or body first, then calls MicroBooks with the caller's
 * organisation, so bad input is refused before a transaction opens. Handlers hold a copy of the
 * shared pointer, which keeps the books alive as long as the routes.
 */
#include "micro/micro_routes.h"

#include <optional>

#include "common/value_rules.h"
#include "http/body.h"

namespace pelmar {

namespace {
// A key present without a value gives an empty text, not none, so year_query refuses it instead of
// taking the default year.
std::optional<std::string> query(const Call& call, const char* name) {
  if (!call.request().has_param(name)) return std::nullopt;
  return call.request().get_param_value(name);
}

// A year of the query, from 2000 to 9999; none when the key is absent.
std::optional<int> year_query(const Call& call, bool required) {
  const auto text = query(call, "year");
  if (!text) {
    if (required) throw invalid_field("year", "année attendue");
    return std::nullopt;
  }
  // Length and digits are tested first, so the text comparison orders like numbers (1999 is
  // refused, 2000 passes) and stoi below cannot fail.
  if (text->size() != 4 || text->find_first_not_of("0123456789") != std::string::npos || *text < "2000")
    throw invalid_field("year", "année attendue");
  return std::stoi(*text);
}
}  // namespace

void add_micro_routes(Api& api, std::shared_ptr<MicroBooks> books) {
  api.add("GET", "/micro/receipts", Access::Owner, [books](Call& call) {
    return Reply::json_text(books->ledger(call.organization_id(), year_query(call, false)));
  });

  api.add("POST", "/micro/receipts", Access::Owner, [books](Call& call) {
    books->add_receipt(call.organization_id(), read_receipt_input(call.json_body()));
    return Reply::no_content();
  });

  api.add("POST", "/micro/receipts/{receiptId}/cancel", Access::Owner, [books](Call& call) {
    auto body = call.json_body();
    // No field is expected in the body, hence the empty list of names.
    Fields(body, {}).done();
    books->cancel_receipt(call.organization_id(), call.param("receiptId"));
    return Reply::no_content();
  });

  // Each turn registers one route. The handler captures the pointer by value, and it points to a
  // string literal, so it stays valid after the loop ends.
  for (const char* format : {"pdf", "csv"})
    api.add("GET", std::string("/micro/receipts/export.") + format, Access::Owner, [books, format](Call& call) {
      // Dereferenced without a test because a required year either has a value or throws.
      auto file = books->export_year(call.organization_id(), format, *year_query(call, true));
      return Reply::file(std::move(file.bytes), file.media_type);
    });

  api.add("GET", "/micro/declaration", Access::Owner, [books](Call& call) {
    const auto period = query(call, "period");
    // An absent period is passed on as none; only a given one must be a date.
    if (period && !check_date_2000(*period).ok()) throw invalid_field("period", "début de période attendu");
    return Reply::json(books->declaration(call.organization_id(), period));
  });

  api.add("POST", "/micro/declarations", Access::Owner, [books](Call& call) {
    auto body = call.json_body();
    Fields f(body, {"periodStart"});
    const auto start = f.value("periodStart", check_date_2000);
    f.done();
    books->declare(call.organization_id(), start);
    return Reply::no_content();
  });

  api.add("GET", "/micro/thresholds", Access::Owner, [books](Call& call) {
    return Reply::json(books->thresholds(call.organization_id(), year_query(call, false)));
  });
}

}  // namespace pelmar
