/*
 * Converts the kept figures of an issued document to JSON and back, and builds them from a record
 * at the time of issue. `to_json` and the `of` that takes JSON mirror each other key by key, so a
 * change to one needs the same change in the other. Amounts are copied as they are, with no sum or
 * rounding, which is what keeps a document reading the same later. The JSON helpers for totals and
 * rates are shared with other callers.
 */
#include "invoices/invoice_frozen.h"

#include "common/json_optional.h"

namespace pelmar {

namespace {
using nlohmann::json;

// The order of the rows is kept, and `at` throws on a missing key rather than letting an amount
// default to zero.
std::vector<RateRow> rows_of(const json& rows) {
  std::vector<RateRow> out;
  for (const auto& r : rows) out.push_back({r.at("vatBp"), r.at("baseCents"), r.at("vatCents")});
  return out;
}

// The totals of single lines are not in the JSON, so `line_totals_cents` stays empty here.
DocumentTotals totals_of(const json& t) {
  DocumentTotals out;
  out.by_rate = rows_of(t.at("byRate"));
  out.total_ht_cents = t.at("totalHtCents");
  out.total_vat_cents = t.at("totalVatCents");
  out.total_ttc_cents = t.at("totalTtcCents");
  return out;
}
}  // namespace

json by_rate_json(const std::vector<RateRow>& rows) {
  // Starts as an array so that no rows gives `[]`; a default `json` would give null.
  json out = json::array();
  for (const auto& r : rows)
    out.push_back({{"vatBp", r.vat_bp}, {"baseCents", r.base_cents}, {"vatCents", r.vat_cents}});
  return out;
}

json totals_json(const DocumentTotals& t) {
  return {{"byRate", by_rate_json(t.by_rate)},
          {"totalHtCents", t.total_ht_cents},
          {"totalVatCents", t.total_vat_cents},
          {"totalTtcCents", t.total_ttc_cents}};
}

json FrozenInvoice::to_json() const {
  json deducted = json::array();
  for (const auto& d : deductions)
    deducted.push_back({{"invoiceId", d.invoice_id},
                        {"number", d.number},
                        {"issuedOn", d.issued_on},
                        {"rows", by_rate_json(d.rows)},
                        {"totalHtCents", d.total_ht_cents},
                        {"totalVatCents", d.total_vat_cents},
                        {"totalTtcCents", d.total_ttc_cents}});
  // Stays null when no deposit was asked. The key is written all the same, since reading it back
  // uses `at`.
  json asked = nullptr;
  if (deposit)
    asked = {{"mode", deposit->mode},
             {"value", or_null(deposit->value)},
             {"quoteDepositBp", or_null(deposit->quote_deposit_bp)},
             {"quoteTotalTtcCents", deposit->quote_total_ttc_cents},
             {"alreadyRequestedCents", deposit->already_requested_cents},
             {"remainingCents", deposit->remaining_cents},
             {"amountCents", deposit->amount_cents}};
  return {{"chargesVat", charges_vat},
          {"vatKnown", vat_known},
          {"totals", totals_json(totals)},
          {"works", works ? totals_json(*works) : json(nullptr)},
          {"deductions", deducted},
          {"deposit", asked},
          {"client", client}};
}

// Each key must be present, even when its value is null: `at` throws otherwise. A key added to
// `to_json` is absent from JSON kept before the change, so reading it here with `at` would make
// those documents unreadable.
FrozenInvoice FrozenInvoice::of(const json& j) {
  FrozenInvoice f;
  f.charges_vat = j.at("chargesVat");
  f.vat_known = j.at("vatKnown");
  f.totals = totals_of(j.at("totals"));
  // Null leaves `works` unset, which differs from totals of zero: `to_json` writes null again for
  // the first and an object for the second.
  if (!j.at("works").is_null()) f.works = totals_of(j.at("works"));
  for (const auto& d : j.at("deductions")) {
    Deduction out;
    out.invoice_id = d.at("invoiceId");
    out.number = d.at("number");
    out.issued_on = d.at("issuedOn");
    out.rows = rows_of(d.at("rows"));
    out.total_ht_cents = d.at("totalHtCents");
    out.total_vat_cents = d.at("totalVatCents");
    out.total_ttc_cents = d.at("totalTtcCents");
    f.deductions.push_back(std::move(out));
  }
  if (const auto& d = j.at("deposit"); !d.is_null()) {
    DepositInfo info;
    info.mode = d.at("mode");
    // These two may be null in the JSON, as `to_json` writes an unset optional that way; the other
    // figures of the deposit must be numbers.
    info.value = optional_of<std::int64_t>(d.at("value"));
    info.quote_deposit_bp = optional_of<std::int64_t>(d.at("quoteDepositBp"));
    info.quote_total_ttc_cents = d.at("quoteTotalTtcCents");
    info.already_requested_cents = d.at("alreadyRequestedCents");
    info.remaining_cents = d.at("remainingCents");
    info.amount_cents = d.at("amountCents");
    f.deposit = info;
  }
  f.client = j.at("client");
  return f;
}

FrozenInvoice FrozenInvoice::of(const InvoiceRecord& r, const json& client_block) {
  FrozenInvoice f;
  f.charges_vat = r.charges_vat;
  f.vat_known = r.vat_known;
  f.totals = r.totals;
  // Line totals are dropped, here and for `works`, because the JSON does not carry them: the
  // object built at issue then matches the one read back.
  f.totals.line_totals_cents.clear();
  f.works = r.works;
  if (f.works) f.works->line_totals_cents.clear();
  f.deductions = r.deductions;
  f.deposit = r.deposit;
  // The block is given by the caller and kept whole, not looked up from the record's client.
  f.client = client_block;
  return f;
}

}  // namespace pelmar
