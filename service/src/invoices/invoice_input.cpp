#include "invoices/invoice_input.h"

#include <set>

#include "catalog/body_values.h"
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
std::optional<std::string> operation_date(BodyValues& v) { return v.optional_checked("operationDate", check_date_2000); }

std::int64_t payment_days(BodyValues& v) { return v.integer("paymentDays", 0, 60, false).value_or(30); }

void done(const Fields& f, const BodyValues& v) {
  f.done();
  v.done();
}

std::optional<CreditedLineInput> read_credited_line(const json& line, size_t index, BodyValues& outer) {
  const std::string at = "lines." + std::to_string(index);
  if (!line.is_object()) {
    outer.issue(at, "objet attendu");
    return std::nullopt;
  }
  try {
    Fields f(line, {"lineId", "qtyMilli", "backToStock"});
    BodyValues v(line);
    CreditedLineInput in;
    in.line_id = f.value("lineId", check_uuid);
    in.qty_milli = v.integer("qtyMilli", 1, 1'000'000'000, false).value_or(0);
    const auto back = v.boolean("backToStock");
    if (!back && !v.has("backToStock")) v.issue("backToStock", "obligatoire");
    in.back_to_stock = back.value_or(false);
    done(f, v);
    return in;
  } catch (const Failure& failure) {
    for (const auto& issue : failure.issues()) outer.issue(at + "." + issue["path"].get<std::string>(), issue["message"]);
    return std::nullopt;
  }
}
}  // namespace

InvoiceInput read_invoice_input(const json& body) {
  Fields f(body, {"clientId", "quoteId", "site", "operationDate", "purchaseOrder", "paymentDays", "note", "lines"});
  BodyValues v(body);
  InvoiceInput in;
  in.client_id = v.optional_checked("clientId", check_uuid);
  in.quote_given = v.has("quoteId");
  in.quote_id = v.optional_checked("quoteId", check_uuid);
  in.site = f.optional_text("site", kSite);
  in.operation_date = operation_date(v);
  in.purchase_order = f.optional_text("purchaseOrder", kPurchaseOrder);
  in.payment_days = payment_days(v);
  in.note = f.optional_text("note", kNote);
  std::vector<std::string> natures;
  auto lines = read_line_inputs(body, v, &natures);
  for (size_t i = 0; i < lines.size(); ++i) in.lines.push_back({std::move(lines[i]), natures[i]});
  done(f, v);
  return in;
}

DepositInput read_deposit_input(const json& body) {
  Fields f(body, {"mode", "value", "operationDate", "paymentDays", "note"});
  BodyValues v(body);
  DepositInput in;
  in.mode = v.choice("mode", {"DEVIS", "POURCENTAGE", "MONTANT"}, false).value_or("");
  in.value = v.integer("value", 1, kMaxDepositValue, true);
  const bool value_given = v.has("value") && !body["value"].is_null();
  if (!in.mode.empty() && (in.mode == "DEVIS") == value_given) {
    v.issue("value", "valeur attendue selon le mode");
  } else if (in.mode == "POURCENTAGE" && in.value && *in.value > kMaxRateBp) {
    v.issue("value", "pourcentage entre 0,01 % et 100 %");
  }
  in.operation_date = operation_date(v);
  in.payment_days = payment_days(v);
  in.note = f.optional_text("note", kNote);
  done(f, v);
  return in;
}

IssueRequest read_issue_request(const json& body) {
  Fields f(body, {"updatedAt", "totalTtcCents"});
  BodyValues v(body);
  IssueRequest in;
  in.updated_at = f.value("updatedAt", check_instant);
  // A balance whose deposits exceed the work shows what it would ask: less than nothing.
  in.total_ttc_cents = v.integer("totalTtcCents", -kMaxSafeInteger, kMaxSafeInteger, false).value_or(0);
  done(f, v);
  return in;
}

CreditNoteInput read_credit_note_input(const json& body) {
  Fields f(body, {"mode", "lines", "backToStock", "reason"});
  BodyValues v(body);
  CreditNoteInput in;
  in.mode = v.choice("mode", {"TOUT", "LIGNES"}, false).value_or("");
  auto lines = body.find("lines");
  const bool some_lines = lines != body.end() && !lines->is_null() && !(lines->is_array() && lines->empty());
  if (in.mode == "LIGNES") {
    if (lines == body.end() || lines->is_null() || (lines->is_array() && lines->empty())) {
      v.issue("lines", "au moins une ligne");
    } else if (!lines->is_array()) {
      v.issue("lines", "liste attendue");
    } else if (lines->size() > kMaxQuoteLines) {
      v.issue("lines", "200 lignes au plus");
    } else {
      std::set<std::string> seen;
      for (size_t i = 0; i < lines->size(); ++i) {
        auto line = read_credited_line((*lines)[i], i, v);
        if (!line) continue;
        if (!seen.insert(line->line_id).second) v.issue("lines." + std::to_string(i) + ".lineId", "ligne en double");
        in.lines.push_back(*line);
      }
    }
    if (v.has("backToStock")) v.issue("backToStock", "seulement avec TOUT");
  } else if (in.mode == "TOUT") {
    if (some_lines) v.issue("lines", "seulement avec LIGNES");
    in.back_to_stock = v.boolean("backToStock").value_or(false);
  }
  in.reason = f.optional_text("reason", kReason);
  done(f, v);
  return in;
}

}  // namespace pelmar
