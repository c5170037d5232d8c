/*
 * Lists, as codes, what stands in the way of issuing a draft and what deserves a look before that.
 * Both functions read the client from the database, weigh the record against the caller's date and
 * go on after a finding, so the caller gets several codes at once. A record whose status is not
 * BROUILLON gets an empty list. The codes are only returned: acting on them is left to the caller.
 */
#include "invoices/invoice_blockers.h"

#include "catalog/vat_rates.h"
#include "clients/client_record.h"
#include "company/company_setup.h"
#include "quotes/quotes.h"
#include "settings/settings.h"

namespace pelmar {

namespace {
using nlohmann::json;

// The type is tested before `get_ref`, which throws on a value that is not a string. A missing
// key, null and an empty string all count as no text.
bool has_text(const json& o, const char* key) {
  auto it = o.find(key);
  return it != o.end() && it->is_string() && !it->get_ref<const std::string&>().empty();
}

// The invoice must name its client with an address and say whether it is a business
// (Commercial code, article L441-9; General tax code, article 242 nonies A).
bool client_complete(const json& client) {
  return client.is_object() && has_text(client, "kind") && has_text(client, "addressLine1") &&
         has_text(client, "postalCode") && has_text(client, "city");
}

// The same day a year before; 29 February falls on the 28th.
std::string one_year_before(const std::string& today) {
  // Needs YYYY-MM-DD. 2024-02-29 first becomes 2023-02-29, a day that does not exist, then
  // 2023-02-28.
  std::string date = std::to_string(std::stoi(today.substr(0, 4)) - 1) + today.substr(4);
  if (date.substr(5) == "02-29") date.replace(8, 2, "28");
  return date;
}
}  // namespace

// Dates written YYYY-MM-DD sort as text in calendar order, and both ends are allowed: on
// 2025-03-10, 2024-03-10 passes and 2024-03-09 does not.
bool operation_date_allowed(const std::string& date, const std::string& today) {
  return date <= today && date >= one_year_before(today);
}

std::vector<std::string> issue_blockers(Db& db, const InvoiceRecord& r, const std::string& today) {
  std::vector<std::string> blockers;
  if (r.status != "BROUILLON") return blockers;
  const json client = r.client_id ? find_client(db, r.organization_id, *r.client_id) : json(nullptr);
  const auto setup = company_setup(db, r.organization_id);
  const auto invoicing = load_invoice_settings(db, r.organization_id);

  // An anonymised client gets this code alone, without a second one for the address it may lack. A
  // draft with no client falls to the next test, as a null client is not complete.
  if (client.is_object() && !client["anonymizedAt"].is_null()) blockers.push_back("CLIENT_ANONYMISE");
  else if (!client_complete(client)) blockers.push_back("CLIENT_INCOMPLET");
  // A business that charges VAT prints its VAT number (General tax code, article 242 nonies A).
  if (setup.rates_confirmed && r.charges_vat && !invoicing.vat_number) blockers.push_back("TVA_NUMERO_MANQUANT");
  if (setup.capital_required && !invoicing.share_capital_cents) blockers.push_back("CAPITAL_MANQUANT");
  if (!setup.rates_confirmed || (r.charges_vat && !r.vat_known)) blockers.push_back("TAUX_NON_CONFIRMES");
  // A DEVIS deposit whose quote sets no rate is reported once, as ACOMPTE_NON_PREVU: this flag
  // keeps it out of both the empty-lines test and the amount test.
  const bool deposit_unset = r.deposit && r.deposit->mode == "DEVIS" && !r.deposit->quote_deposit_bp;
  if (r.lines.empty() && !deposit_unset) blockers.push_back("AUCUNE_LIGNE");
  if (r.operation_date && !operation_date_allowed(*r.operation_date, today))
    blockers.push_back("DATE_TRAVAUX_INVALIDE");
  if (!setup.identity_complete) blockers.push_back("IDENTITE_MANQUANTE");
  if (deposit_unset) blockers.push_back("ACOMPTE_NON_PREVU");
  else if (r.deposit && r.deposit->amount_cents > r.deposit->remaining_cents) blockers.push_back("ACOMPTE_TROP_GRAND");
  if (r.deductions_exceed) blockers.push_back("ACOMPTES_SUPERIEURS");
  return blockers;
}

std::vector<std::string> issue_reminders(Db& db, const InvoiceRecord& r, const std::string& today) {
  std::vector<std::string> reminders;
  if (r.status != "BROUILLON") return reminders;
  if (r.quote && r.charges_vat) {
    const auto quote = load_quote(db, r.organization_id, r.quote->id);
    const auto vat = confirmed_vat(db, r.organization_id);
    const auto date = r.operation_date.value_or(today);
    // The rate is looked up for the date of the work, or today without one. A line quoted at 1000
    // basis points when 2000 applies on that date gives the reminder, once however many lines
    // differ.
    for (const auto& l : quote.lines)
      if (l.vat_bp && vat.rate_on(l.vat_category, date) != l.vat_bp) {
        reminders.push_back("TAUX_CHANGE_DEPUIS_DEVIS");
        break;
      }
  }
  const json client = r.client_id ? find_client(db, r.organization_id, *r.client_id) : json(nullptr);
  // The default is a `json`, not a string, so a null `kind` compares unequal instead of throwing
  // on conversion.
  if (client.is_object() && client.value("kind", json()) == "PROFESSIONNEL" && !has_text(client, "siren"))
    reminders.push_back("SIREN_MANQUANT");
  if (r.kind == "FACTURE")
    for (const auto& l : r.lines)
      if (l.unit_price_cents == 0) {
        reminders.push_back("LIGNE_A_ZERO");
        break;
      }
  return reminders;
}

}  // namespace pelmar
