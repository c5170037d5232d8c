#include "service.h"

#include "accounts/accounts_routes.h"
#include "actions/actions_routes.h"
#include "assistant/budget_routes.h"
#include "catalog/catalog_routes.h"
#include "clients/clients_routes.h"
#include "company/company_routes.h"
#include "invoices/client_invoices.h"
#include "invoices/invoices_routes.h"
#include "invoices/quote_invoices.h"
#include "quotes/client_quotes.h"
#include "quotes/quote_lifecycle_routes.h"
#include "quotes/quotes_routes.h"
#include "settings/settings_routes.h"
#include "team/team_routes.h"
#include "testing/test_hooks.h"

namespace pelmar {

std::unique_ptr<Api> build_api(Services& s) {
  auto api = std::make_unique<Api>(s.options.allowed_origins, [&s](const std::string& token) {
    return s.store.read([&](Db& db) { return find_session(db, token, s.clock.now()); });
  });
  add_account_routes(*api, std::make_shared<Accounts>(s));
  add_team_routes(*api, std::make_shared<Team>(s));
  auto actions = std::make_shared<Actions>(s);
  add_action_routes(*api, actions);
  add_budget_routes(*api, s);
  // The clients' sheets show the quotes and invoices that name them through what those areas hand in.
  add_client_routes(*api, std::make_shared<Clients>(s,
                                                    std::vector<ClientSection>{{"QUOTES", client_quotes_section},
                                                                               {"INVOICES", client_invoices_section}},
                                                    ClientInvoicing{client_dues, client_invoiced}));
  add_catalog_routes(*api, std::make_shared<Catalog>(s));
  auto company = std::make_shared<Company>(s);
  add_company_routes(*api, company);
  add_quote_routes(*api, std::make_shared<Quotes>(s));
  auto quote_pdfs = std::make_shared<QuotePdfs>(s);
  add_quote_lifecycle_routes(*api, std::make_shared<QuoteLifecycle>(s), quote_pdfs,
                             std::make_shared<QuoteEmails>(s, actions, quote_pdfs));
  add_settings_routes(*api, std::make_shared<Settings>(s));
  // Quotes show the invoices made from them through what the invoicing area tells them.
  static const InvoicesOfQuotes invoices_of_quotes;
  provide_quote_invoicing(&invoices_of_quotes);
  auto invoice_pdfs = std::make_shared<InvoicePdfs>(s);
  InvoiceFollowUp follow_up;
  follow_up.reminders = std::make_shared<PaymentReminders>(s, actions, invoice_pdfs);
  follow_up.payments = std::make_shared<Payments>(s, follow_up.reminders);
  follow_up.emails = std::make_shared<InvoiceEmails>(s, actions, invoice_pdfs);
  add_invoice_routes(*api, std::make_shared<Invoices>(s), std::make_shared<CreditNotes>(s, follow_up.reminders),
                     invoice_pdfs, follow_up);
  if (s.options.test_hooks) {
    // Reminders fall due as the days pass: a moved clock brings them at once.
    add_test_hooks(*api, s, [reminders = follow_up.reminders] { reminders->pass(); });
    add_action_test_hooks(*api, actions);
    add_company_test_hooks(*api, company);
  }
  return api;
}

}  // namespace pelmar
