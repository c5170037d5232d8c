#pragma once
#include <memory>

#include "http/api.h"
#include "quotes/quote_email.h"
#include "quotes/quote_lifecycle.h"
#include "quotes/quote_pdf_store.h"

namespace pelmar {

// Accept, refuse, cancel, correct; the PDF; the e-mail draft and its preparation.
void add_quote_lifecycle_routes(Api& api, std::shared_ptr<QuoteLifecycle> lifecycle, std::shared_ptr<QuotePdfs> pdfs,
                                std::shared_ptr<QuoteEmails> emails);

}  // namespace pelmar
