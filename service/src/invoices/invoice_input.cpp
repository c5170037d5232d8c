/*
 * Turns the JSON bodies of the invoice routes into typed inputs. Each reader names the keys it
 * knows, takes the fields one by one, adds the rules that tie fields together, and calls `done`
 * last, before returning. Reading goes on after a field is reported, so fallback values such as an
 * empty mode or a zero quantity stand in for what could not be read. Only the body is examined
 * here: whether an identifier exists or a quantity is still available is not checked.
 */
#include "invoices/invoice_input.h"

#include <set>

#include "common/failure.h"
#include "common/totals.h"
#include "common/value_rules.h"
#include "http/body.h"

namespace pelmar {

namespace {
using nlohmann::json;

constexpr TextRule kSite{TextVariant::NormalisedBlock, 0, 300, false};
constexpr TextRule kNote{TextVariant::NormalisedBlock, 0, 1000, false};
constexpr TextRule kPurchaseOrder{TextVariant::PlainLine, 0, 60, false};
constexpr TextRule kReason{TextVariant::PlainLine, 0, 300, false};

// A calendar date from 2000 on, or null.
std::optional<std::string> operation_date(Fields& f) { return f.optional_value("operationDate", check_date_2000); }

// 30 days apply when the reader yields no number; 0 is a real value and is kept.
std::int64_t payment_days(Fields& f) { return f.integer("paymentDays", 0, 60, false).value_or(30); }

// One line taken back, read by its own reader (the caller places its issues under `lines.{index}`).
CreditedLineInput read_credited_line(const json& line) {
  if (!line.is_object()) throw invalid_field("", "objet attendu");
  Fields f(line, {"lineId", "qtyMilli", "backToStock"});
  CreditedLineInput in;
  in.line_id = f.value("lineId", check_uuid);
  // The fallback 0 lies outside the accepted range, 1 to 1,000,000,000, so it cannot be mistaken
  // for a quantity that was read.
  in.qty_milli = f.integer("qtyMilli", 1, 1'000'000'000, false).value_or(0);
  in.back_to_stock = f.boolean("backToStock", true).value_or(false);
  f.done();
  return in;
}
}  // namespace

InvoiceInput read_invoice_input(const json& body) {
  Fields f(body, {"clientId", "quoteId", "site", "operationDate", "purchaseOrder", "paymentDays", "note", "lines"});
  InvoiceInput in;
  in.client_id = f.optional_value("clientId", check_uuid);
  // Kept apart from the value so that a body without `quoteId` can be told from one that sets it
  // to null.
  in.quote_given = f.has("quoteId");
  in.quote_id = f.optional_value("quoteId", check_uuid);
  in.site = f.optional_text("site", kSite);
  in.operation_date = operation_date(f);
  in.purchase_order = f.optional_text("purchaseOrder", kPurchaseOrder);
  in.payment_days = payment_days(f);
  in.note = f.optional_text("note", kNote);
  std::vector<std::string> natures;
  // `natures` is filled alongside the lines and must hold one entry for each, in the same order,
  // since the loop below pairs them by index.
  auto lines = read_line_inputs(body, f, &natures);
  for (size_t i = 0; i < lines.size(); ++i) in.lines.push_back({std::move(lines[i]), natures[i]});
  f.done();
  return in;
}

DepositInput read_deposit_input(const json& body) {
  Fields f(body, {"mode", "value", "operationDate", "paymentDays", "note"});
  DepositInput in;
  in.mode = f.choice("mode", {"DEVIS", "POURCENTAGE", "MONTANT"}, false).value_or("");
  in.value = f.integer("value", 1, kMaxDepositValue, true);
  // True in the two wrong cases: DEVIS with a value (true == true), and another mode without one
  // (false == false). An empty mode was not read, so nothing is said about the value.
  if (!in.mode.empty() && (in.mode == "DEVIS") == f.given("value")) {
    f.issue("value", "valeur attendue selon le mode");
  } else if (in.mode == "POURCENTAGE" && in.value && *in.value > kMaxRateBp) {
    f.issue("value", "pourcentage entre 0,01 % et 100 %");
  }
  in.operation_date = operation_date(f);
  in.payment_days = payment_days(f);
  in.note = f.optional_text("note", kNote);
  f.done();
  return in;
}

IssueRequest read_issue_request(const json& body) {
  Fields f(body, {"updatedAt", "totalTtcCents"});
  IssueRequest in;
  in.updated_at = f.value("updatedAt", check_instant);
  // A balance whose deposits exceed the work shows what it would ask: less than nothing.
  in.total_ttc_cents = f.integer("totalTtcCents", -kMaxSafeInteger, kMaxSafeInteger, false).value_or(0);
  f.done();
  return in;
}

CreditNoteInput read_credit_note_input(const json& body) {
  Fields f(body, {"mode", "lines", "backToStock", "reason"});
  CreditNoteInput in;
  in.mode = f.choice("mode", {"TOUT", "LIGNES"}, false).value_or("");
  auto lines = body.find("lines");
  // A missing key, null and `[]` all count as no lines, so TOUT accepts them. Anything else, even
  // a value that is not a list, counts as lines and is reported.
  const bool some_lines = lines != body.end() && !lines->is_null() && !(lines->is_array() && lines->empty());
  // A mode that could not be read is empty and enters neither branch, so no rule that depends on
  // the mode adds its own issue.
  if (in.mode == "LIGNES") {
    if (lines == body.end() || lines->is_null() || (lines->is_array() && lines->empty())) {
      f.issue("lines", "au moins une ligne");
    } else if (!lines->is_array()) {
      f.issue("lines", "liste attendue");
    } else if (lines->size() > kMaxQuoteLines) {
      f.issue("lines", "200 lignes au plus");
    } else {
      std::set<std::string> seen;
      for (size_t i = 0; i < lines->size(); ++i) {
        const std::string at = "lines." + std::to_string(i);
        // Set only once the reader has returned. Without it, two unreadable lines would both reach
        // the duplicate test with an empty id, and the second would be reported as a repeat.
        bool read = false;
        CreditedLineInput line;
        f.nested(at, [&] {
          line = read_credited_line((*lines)[i]);
          read = true;
        });
        if (!read) continue;
        if (!seen.insert(line.line_id).second) f.issue(at + ".lineId", "ligne en double");
        in.lines.push_back(line);
      }
    }
    // With LIGNES the choice is made line by line, so one for the whole credit note would be
    // ambiguous.
    if (f.has("backToStock")) f.issue("backToStock", "seulement avec TOUT");
  } else if (in.mode == "TOUT") {
    if (some_lines) f.issue("lines", "seulement avec LIGNES");
    in.back_to_stock = f.boolean("backToStock").value_or(false);
  }
  in.reason = f.optional_text("reason", kReason);
  f.done();
  return in;
}

}  // namespace pelmar
