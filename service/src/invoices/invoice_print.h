#pragma once
// The printed invoice, deposit invoice or credit note: what an issued document shows its client,
// gathered into a plain record when it is issued, then set out as a document and rendered as a PDF.
#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "common/totals.h"
#include "documents/printed_document.h"
#include "pdf/pdf_document.h"

namespace pelmar {

struct InvoicePrintTotals {
  std::vector<RateRow> by_rate;
  std::int64_t total_ht_cents = 0;
  std::int64_t total_vat_cents = 0;
  std::int64_t total_ttc_cents = 0;
};

struct InvoicePrintDeduction {
  std::string number;
  std::string issued_on;
  std::int64_t total_ht_cents = 0;
  std::int64_t total_vat_cents = 0;
  std::int64_t total_ttc_cents = 0;
};

struct InvoicePrint {
  bool credit_note = false;  // amounts are printed negated
  std::string kind_label;    // "Facture", "Facture d'acompte", "Facture de solde", "Avoir"
  std::string number;
  std::string issued_on;
  std::optional<std::string> operation_date;
  std::string seller_name;
  std::vector<std::string> seller_lines;
  std::string client_name;
  std::vector<std::string> client_lines;
  std::optional<std::string> site;
  std::vector<std::string> references;  // order reference, quote, credited invoice, nature of the operation
  std::vector<PrintedLine> lines;
  bool charges_vat = true;
  std::optional<InvoicePrintTotals> works;  // a balance invoice's work before its deductions
  std::vector<InvoicePrintDeduction> deductions;
  InvoicePrintTotals totals;
  std::optional<std::string> note;            // "Motif : …" on a credit note
  std::vector<std::string> payment_mentions;  // due date, late penalties, discount, recovery fee
  std::vector<std::string> legal_mentions;    // VAT exemption or option, approved centre, insurance
};

pdf::Document invoice_document(const InvoicePrint& invoice);
std::string render_invoice_pdf(const InvoicePrint& invoice);
// The print as an issued document keeps it, in one JSON form.
nlohmann::json invoice_print_json(const InvoicePrint& invoice);
InvoicePrint invoice_print_of(const nlohmann::json& kept);
// "Facture-{number}.pdf", "Avoir-{number}.pdf", cleaned.
std::string invoice_attachment_name(bool credit_note, const std::string& number);

}  // namespace pelmar
