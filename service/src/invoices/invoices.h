#pragma once
// Invoice drafts, edited online only: an ordinary invoice made directly or from an accepted quote
// (a balance invoice once deposits were issued on it), or a deposit asked on an accepted quote.
// Issuing gives a draft its yearly number, its dates, its rates and the stock leaving, and keeps
// what it prints, in one transaction: from then on the document never changes.
#include <functional>
#include <nlohmann/json.hpp>
#include <string>

#include "invoices/invoice_input.h"
#include "invoices/invoice_record.h"
#include "service.h"

namespace pelmar {

class Invoices {
 public:
  explicit Invoices(Services& services);

  // `{invoices: [...]}` as JSON text: drafts and issued documents, the last changed first.
  std::string list(const std::string& organization_id);
  nlohmann::json get(const std::string& organization_id, const std::string& invoice_id);
  // The draft's kind, which says how its body is read (404 FACTURE_INTROUVABLE).
  std::string kind_of(const std::string& organization_id, const std::string& invoice_id);

  nlohmann::json create(const std::string& organization_id, const InvoiceInput& input);
  nlohmann::json save(const std::string& organization_id, const std::string& invoice_id, const InvoiceInput& input);
  nlohmann::json save_deposit(const std::string& organization_id, const std::string& invoice_id,
                              const DepositInput& input);
  void discard(const std::string& organization_id, const std::string& invoice_id);

  // DEVIS_PAS_ACCEPTE, DEVIS_DEJA_FACTURE.
  nlohmann::json from_quote(const std::string& organization_id, const std::string& quote_id);
  // DEVIS_PAS_ACCEPTE, SOLDE_DEJA_EMIS.
  nlohmann::json deposit_from_quote(const std::string& organization_id, const std::string& quote_id);

  // PAS_UN_BROUILLON, TOTAL_TROP_GRAND, FACTURE_CHANGEE, the first blocker, SOLDE_DEJA_EMIS,
  // STOCK_HORS_BORNES; the issued record otherwise.
  nlohmann::json issue(const std::string& organization_id, const std::string& user_id, const std::string& invoice_id,
                       const IssueRequest& seen);
  // Until electronic invoicing is set up, no invoice leaves through the platform.
  nlohmann::json einvoice_check(const std::string& organization_id, const std::string& invoice_id,
                                const IssueRequest& seen);
  // What the e-invoicing area answers for a draft and its client; without it, drafts go by e-mail.
  using PlatformCheck = std::function<nlohmann::json(Db&, const std::string& organization_id,
                                                     const InvoiceRecord& draft, const nlohmann::json& client)>;
  void set_platform_check(PlatformCheck check) { platform_check_ = std::move(check); }

 private:
  Services& s_;
  PlatformCheck platform_check_;
};

}  // namespace pelmar
