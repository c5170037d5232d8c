#pragma once
#include <memory>

#include "http/api.h"
#include "invoices/credit_notes.h"
#include "invoices/invoice_emails.h"
#include "invoices/invoice_payments.h"
#include "invoices/invoice_pdf_store.h"
#include "invoices/invoices.h"
#include "invoices/payment_reminders.h"

namespace pelmar {

// What follows an issued invoice: its payments, its e-mail and its payment reminders.
struct InvoiceFollowUp {
  std::shared_ptr<Payments> payments;
  std::shared_ptr<InvoiceEmails> emails;
  std::shared_ptr<PaymentReminders> reminders;
};

// Drafts, invoicing a quote and asking its deposits, issuing, the platform check, credit notes,
// corrections, the PDF, payments, e-mails and reminders: all the owner's.
void add_invoice_routes(Api& api, std::shared_ptr<Invoices> invoices, std::shared_ptr<CreditNotes> credit_notes,
                        std::shared_ptr<InvoicePdfs> pdfs, const InvoiceFollowUp& follow_up);

}  // namespace pelmar
