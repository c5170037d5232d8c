#include "service.h"

#include <filesystem>

#include "accounts/accounts_routes.h"
#include "actions/actions_routes.h"
#include "assistant/budget_routes.h"
#include "assistant/dictation_routes.h"
#include "bank/bank_routes.h"
#include "catalog/catalog_routes.h"
#include "clients/clients_routes.h"
#include "company/company_routes.h"
#include "conservation/conservation_routes.h"
#include "documents/documents_routes.h"
#include "einvoice/einvoice_routes.h"
#include "einvoice/platform_route.h"
#include "expenses/expenses_routes.h"
#include "field/field_routes.h"
#include "field/report_routes.h"
#include "files/file_store.h"
#include "folders/folders_routes.h"
#include "invoices/client_invoices.h"
#include "invoices/invoices_routes.h"
#include "invoices/quote_invoices.h"
#include "micro/ledger_entries.h"
#include "micro/micro_routes.h"
#include "planning/planning_routes.h"
#include "public/public_page.h"
#include "quotes/client_quotes.h"
#include "quotes/quote_lifecycle_routes.h"
#include "quotes/quotes_routes.h"
#include "requests/requests_routes.h"
#include "settings/settings_routes.h"
#include "team/team_routes.h"
#include "testing/test_hooks.h"

namespace pelmar {

namespace {
// The stand-in's own origin, as the addresses it publishes start with.
std::string own_origin(const std::string& host, int port) {
  const std::string reachable = host == "0.0.0.0" ? "127.0.0.1" : host == "::" ? "::1" : host;
  const bool v6 = reachable.find(':') != std::string::npos;
  return "http://" + (v6 ? "[" + reachable + "]" : reachable) + ":" + std::to_string(port);
}
}  // namespace

std::unique_ptr<Api> build_api(Services& s) {
  auto api = std::make_unique<Api>(s.options.allowed_origins, [&s](const std::string& token) {
    return s.store.read([&](Db& db) { return find_session(db, token, s.clock.now()); });
  });
  add_account_routes(*api, std::make_shared<Accounts>(s));
  add_team_routes(*api, std::make_shared<Team>(s));
  auto actions = std::make_shared<Actions>(s);
  add_action_routes(*api, actions);
  add_budget_routes(*api, s);

  // Folders sit above documents: a folder's PDF becomes a document, whose signed versions go back
  // into the folder through the filing handed in here (held weakly, so that neither keeps the other).
  auto files = std::make_shared<FileStore>(std::filesystem::path(s.options.data_dir) / "files");
  auto documents = std::make_shared<Documents>(s, actions, files);
  auto folders = std::make_shared<Folders>(s, actions, files, documents);
  documents->set_folder_filing([weak = std::weak_ptr<Folders>(folders)](const std::string& organization_id,
                                                                        const std::string& file_id,
                                                                        const std::string& sha256, std::int64_t size) {
    const auto f = weak.lock();
    return f ? f->file_signed_version(organization_id, file_id, sha256, size) : std::string("PAS_DE_PLACE");
  });

  const auto folder_section = [folders](Db& db, const std::string& organization_id, const std::string& client_id,
                                        const std::string& zone, TimePoint, std::size_t limit) {
    return folders->client_section(db, organization_id, client_id, zone, limit);
  };
  const auto document_section = [documents](Db& db, const std::string& organization_id, const std::string& client_id,
                                            const std::string& zone, TimePoint, std::size_t limit) {
    return documents->client_section(db, organization_id, client_id, zone, limit);
  };
  // The clients' sheets show the quotes, invoices, folders and documents that name them through
  // what those areas hand in.
  add_client_routes(*api, std::make_shared<Clients>(s,
                                                    std::vector<ClientSection>{{"QUOTES", client_quotes_section},
                                                                               {"INVOICES", client_invoices_section},
                                                                               {"FOLDERS", folder_section},
                                                                               {"DOCUMENTS", document_section}},
                                                    ClientInvoicing{client_dues, client_invoiced}));
  add_catalog_routes(*api, std::make_shared<Catalog>(s));
  auto company = std::make_shared<Company>(s);
  add_company_routes(*api, company);
  // The totals the quote lists read follow every write; those an older database lacks are priced now.
  s.store.add_before_commit(keep_quote_totals);
  s.store.write([](Db&) {});
  auto quotes = std::make_shared<Quotes>(s);
  add_quote_routes(*api, quotes);
  // Dictated quotes draft through the quotes' own creation; one drawn from a field report's
  // suggestion marks it done through what the field area hands in.
  auto transcriber = std::make_shared<Transcriber>();
  add_dictation_routes(*api, std::make_shared<Dictation>(s, quotes, transcriber,
                                                         [](Db& db, const std::string& org,
                                                            const std::string& suggestion_id, TimePoint now) {
                                                           Reports::use_suggestion(db, org, suggestion_id, now);
                                                         }));
  auto quote_pdfs = std::make_shared<QuotePdfs>(s);
  const auto acceptance_folder = [folders](Db& db, const QuoteRecord& quote, bool may_open, TimePoint now) {
    return folders->folder_for_accepted_quote(db, quote, may_open, now);
  };
  add_quote_lifecycle_routes(*api, std::make_shared<QuoteLifecycle>(s, acceptance_folder), quote_pdfs,
                             std::make_shared<QuoteEmails>(s, actions, quote_pdfs));
  add_settings_routes(*api, std::make_shared<Settings>(s));
  add_folder_routes(*api, folders);
  add_document_routes(*api, documents);
  add_conservation_routes(*api, s,
                          {[folders](Db& db, const std::string& org, const std::string& today,
                                     const std::string& last) { return folders->due_erasures(db, org, today, last); },
                           [documents](Db& db, const std::string& org, const std::string& today,
                                       const std::string& last) {
                             return documents->due_erasures(db, org, today, last);
                           }});
  add_public_page_routes(*api);
  // Quotes show the invoices made from them through what the invoicing area tells them.
  static const InvoicesOfQuotes invoices_of_quotes;
  provide_quote_invoicing(&invoices_of_quotes);
  auto invoice_pdfs = std::make_shared<InvoicePdfs>(s);
  InvoiceFollowUp follow_up;
  follow_up.reminders = std::make_shared<PaymentReminders>(s, actions, invoice_pdfs);
  // Payments enter the receipts book in their own transaction; those of an older database, now.
  s.store.write([&s](Db& db) { enter_earlier_payments(db, s.clock.now()); });
  const PaymentBook payment_book{enter_payment, leave_payment};
  follow_up.payments = std::make_shared<Payments>(s, follow_up.reminders, payment_book);
  follow_up.emails = std::make_shared<InvoiceEmails>(s, actions, invoice_pdfs);
  // Drafts to a professional client are checked against the platform's rules before they are issued.
  const auto einvoicing = make_einvoicing(s);
  auto invoices = std::make_shared<Invoices>(s);
  invoices->set_platform_check([platform = einvoicing.platform](Db& db, const std::string& organization_id,
                                                                const InvoiceRecord& draft,
                                                                const nlohmann::json& client) {
    return platform_check(db, *platform, organization_id, draft, client);
  });
  add_invoice_routes(*api, invoices, std::make_shared<CreditNotes>(s, follow_up.reminders), invoice_pdfs, follow_up);
  add_micro_routes(*api, std::make_shared<MicroBooks>(s));
  add_bank_routes(*api, std::make_shared<BankImports>(s),
                  std::make_shared<BankMatching>(s, follow_up.reminders, book_matching_unavailable(), payment_book));
  add_expense_routes(*api, std::make_shared<Expenses>(s));
  auto calendar_source = std::make_shared<CalendarSource>();
  auto calendars = std::make_shared<Calendars>(s, calendar_source);
  add_planning_routes(*api, s, calendars);
  Api* served = api.get();
  auto feed =
      std::make_shared<AgendaFeed>(s, [served, host = s.options.host] { return own_origin(host, served->port()); });
  auto missions = std::make_shared<Missions>(s, actions);
  add_field_routes(*api, s, missions, calendars, feed);
  add_report_routes(*api, s, std::make_shared<Reports>(s, missions, files, transcriber), transcriber);
  // Received invoices become expense rows once expenses are kept (the intake seam, empty for now).
  add_einvoice_routes(*api, einvoicing);
  auto requests = std::make_shared<Requests>(s, actions);
  add_request_routes(*api, requests);
  add_request_page_routes(*api, requests);
  requests->receive_mail_from(std::filesystem::path(s.options.data_dir) / "inbound");
  if (s.options.test_hooks) {
    add_einvoice_test_hooks(*api, einvoicing);
    // Reminders fall due as the days pass: a moved clock brings them at once.
    add_test_hooks(*api, s, [reminders = follow_up.reminders] { reminders->pass(); });
    add_action_test_hooks(*api, actions);
    add_company_test_hooks(*api, company);
    add_calendar_test_hooks(*api, calendar_source);
    add_folder_test_hooks(*api, folders, [documents] { documents->erase_due(); });
    add_request_test_hooks(*api, requests);
  }
  return api;
}

}  // namespace pelmar
