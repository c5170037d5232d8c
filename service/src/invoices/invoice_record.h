#pragma once
// Invoices, deposit invoices and credit notes as the service holds them. A draft is priced on
// every reading (the rates of the day of its work, the deposits its quote has issued); an issued
// document is read back from what was kept when it was issued, and never priced again.
#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "common/clock.h"
#include "common/totals.h"
#include "store/store.h"

namespace pelmar {

struct InvoiceLine {
  std::string id;
  std::optional<std::string> catalog_item_id;
  std::optional<std::string> credited_line_id;  // on a credit note, the line it takes back
  std::string label;
  std::string unit;
  std::int64_t qty_milli = 0;
  std::int64_t unit_price_cents = 0;
  std::string vat_category;
  std::string nature;  // BIEN or SERVICE
  bool back_to_stock = false;
  std::optional<std::int64_t> vat_bp;
  std::int64_t line_total_cents = 0;
  std::optional<std::int64_t> creditable_qty_milli;  // issued invoices only: what a credit note may still take
  bool stocked = false;                              // the line moved stock
};

struct DepositInfo {
  std::string mode;  // DEVIS, POURCENTAGE, MONTANT
  std::optional<std::int64_t> value;
  std::optional<std::int64_t> quote_deposit_bp;
  std::int64_t quote_total_ttc_cents = 0;
  std::int64_t already_requested_cents = 0;
  std::int64_t remaining_cents = 0;
  std::int64_t amount_cents = 0;  // what this deposit asks, including tax
};

struct Deduction {
  std::string invoice_id;
  std::string number;
  std::string issued_on;
  std::vector<RateRow> rows;  // by rate; one row at 0 without VAT
  std::int64_t total_ht_cents = 0;
  std::int64_t total_vat_cents = 0;
  std::int64_t total_ttc_cents = 0;
  bool paid = false;
};

struct DocumentRef {
  std::string id;
  std::optional<std::string> number;
};

struct CreditNoteRef {
  std::string id;
  std::string number;
  std::string issued_on;
  std::int64_t total_ttc_cents = 0;
};

struct Payment {
  std::string id;
  std::string paid_on;
  std::string method;
  std::int64_t amount_cents = 0;
  std::optional<std::string> note;
  bool cancelled = false;
  TimePoint created_at;
};

struct PaymentReminder {
  std::int64_t step = 1;
  std::string status;  // A_VALIDER, ENVOYEE, ECARTEE, IGNOREE, PAS_PARTIE, NON_CONFIRMEE
  TimePoint at;
};

struct LastEmail {
  std::string to;
  TimePoint at;
};

// Where an issued document stands, from what it asks, what credit notes took back and what was paid.
struct Standing {
  std::int64_t paid_cents = 0;     // payments not cancelled
  std::int64_t balance_cents = 0;  // left to pay; below 0 when overpaid
  std::string state;               // BROUILLON for a draft
};

struct InvoiceRecord {
  std::string id;
  std::string organization_id;
  std::string kind;    // FACTURE, AVOIR, ACOMPTE
  std::string status;  // BROUILLON, EMISE
  std::optional<std::string> number;
  std::optional<std::string> client_id;
  nlohmann::json printed_client;  // the client block kept at issue; null on drafts
  std::optional<DocumentRef> quote;
  std::optional<DocumentRef> credited_invoice;
  std::optional<DocumentRef> corrects_invoice;
  std::optional<std::string> site, operation_date, purchase_order, note;
  std::int64_t payment_days = 30;
  std::optional<std::string> deposit_mode;
  std::optional<std::int64_t> deposit_value;
  std::vector<InvoiceLine> lines;
  std::optional<DepositInfo> deposit;
  std::vector<Deduction> deductions;
  std::optional<DocumentTotals> works;  // before deductions, on a balance invoice
  bool charges_vat = true;
  bool vat_known = true;
  DocumentTotals totals;  // after deductions
  bool total_too_large = false;
  bool deductions_exceed = false;  // a rate row would fall below zero once the deposits are deducted
  std::optional<std::string> issued_on, due_on, operation_nature;
  std::optional<TimePoint> issued_at;
  std::optional<std::string> cancelled_by;  // the credit note that took back what remained
  std::vector<CreditNoteRef> credit_notes;
  std::int64_t credited_ttc_cents = 0;
  std::int64_t paid_cents = 0;  // payments not cancelled
  std::vector<Payment> payments;
  std::vector<PaymentReminder> reminders;
  std::optional<LastEmail> last_email;
  bool reminders_stopped = false;
  bool has_pdf = false;
  TimePoint updated_at;
};

// An invoice of the organisation (404 FACTURE_INTROUVABLE when unknown or of another organisation).
InvoiceRecord load_invoice(Db& db, const std::string& organization_id, const std::string& invoice_id, TimePoint now);
// The record answer: every field the program reads, blockers and warnings of a draft included.
nlohmann::json invoice_json(Db& db, const InvoiceRecord& invoice, TimePoint now);
// The client the record shows: today's, with what an issued document printed in place of its fields.
nlohmann::json invoice_client_json(Db& db, const InvoiceRecord& invoice);

// `BIENS`, `SERVICES` or `BIENS_ET_SERVICES` from the lines' natures; none without lines.
std::optional<std::string> operation_nature_of(const std::vector<std::string>& natures);
// The one reading of where a document stands, computed at each reading so that the days move it:
// fully taken back ANNULEE_PAR_AVOIR; overpaid A_REMBOURSER; nothing left PAYEE; the organisation's
// today after the due date EN_RETARD; else A_PAYER. Uses `totals`, `credited_ttc_cents`,
// `paid_cents`, `cancelled_by` and `due_on`.
Standing standing_of(const InvoiceRecord& invoice, const std::string& today);
std::string payment_state(const InvoiceRecord& invoice, const std::string& today);
std::int64_t balance_cents(const InvoiceRecord& invoice);
// The invoice's kind as printed: "Avoir", "Facture d'acompte", "Facture de solde" or "Facture".
std::string kind_label(const InvoiceRecord& invoice);

// The client's name a kept client block prints, kept beside it for the list.
std::optional<std::string> printed_name(const nlohmann::json& block);

// The service's version stamp strictly increases on each invoice.
std::int64_t next_invoice_stamp(TimePoint now, TimePoint previous);

}  // namespace pelmar
