/*
 * Reads a receipt or refund from a JSON body, field by field, through one Fields object. Issues of
 * single fields and of the pair kind and invoice are gathered there, and done() closes the reading
 * before the input is returned.
 */
#include "micro/receipt_input.h"

#include "common/value_rules.h"
#include "http/body.h"

namespace pelmar {

namespace {
constexpr TextRule kClientLabel{TextVariant::NormalisedLine, 0, 120, false};
constexpr TextRule kReference{TextVariant::NormalisedLine, 0, 60, false};
}  // namespace

ReceiptInput read_receipt_input(const nlohmann::json& body) {
  Fields f(body,
           {"kind", "receivedOn", "amountCents", "method", "nature", "clientLabel", "invoiceId", "reference", "vatBp"});
  ReceiptInput in;
  // A missing or wrong choice becomes an empty text so that reading goes on to the other fields.
  // With an empty kind, neither invoice rule below applies.
  in.kind = f.choice("kind", {"RECETTE", "REMBOURSEMENT"}, false).value_or("");
  in.received_on = f.value("receivedOn", check_date_2000);
  // From 1 cent to 100,000,000.00; zero and negative amounts are refused, for refunds too.
  in.amount_cents = f.integer("amountCents", 1, 10'000'000'000, false).value_or(0);
  in.method = f.choice("method", {"VIREMENT", "CHEQUE", "ESPECES", "CARTE", "AUTRE"}, false).value_or("");
  in.nature = f.choice("nature", {"BIEN", "SERVICE"}, false).value_or("");
  in.client_label = f.optional_text("clientLabel", kClientLabel);
  in.invoice_id = f.optional_value("invoiceId", check_uuid);
  in.reference = f.optional_text("reference", kReference);
  in.vat_bp = f.integer("vatBp", 0, 10'000, true);
  // A refund gives back what an invoice was paid; a receipt without invoice names none.
  if (in.kind == "REMBOURSEMENT" && !f.given("invoiceId"))
    f.issue("invoiceId", "facture attendue pour un remboursement");
  if (in.kind == "RECETTE" && f.given("invoiceId"))
    f.issue("invoiceId", "pas de facture pour une recette sans facture");
  f.done();
  return in;
}

}  // namespace pelmar
