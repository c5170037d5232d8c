#pragma once
#include <memory>

#include "http/api.h"
#include "invoices/credit_notes.h"
#include "invoices/invoice_pdf_store.h"
#include "invoices/invoices.h"

namespace pelmar {

// Drafts, invoicing a quote and asking its deposits, issuing, the platform check, credit notes,
// corrections and the PDF: all the owner's.
void add_invoice_routes(Api& api, std::shared_ptr<Invoices> invoices, std::shared_ptr<CreditNotes> credit_notes,
                        std::shared_ptr<InvoicePdfs> pdfs);

}  // namespace pelmar
