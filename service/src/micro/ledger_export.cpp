/*
 * Renders a list of book entries either as a PDF with monthly, quarterly and yearly totals, or as
 * CSV rows. Both share the label helpers for date, client, nature and method, so an entry is
 * worded alike in the two, apart from its reference. Neither filters or sorts: the caller chooses
 * the entries and their order.
 */
#include "micro/ledger_export.h"

#include "common/csv_writer.h"
#include "company/company_records.h"
#include "micro/ledger_report.h"
#include "pdf/french_format.h"
#include "pdf/pdf_document.h"

namespace pelmar {

namespace {
// Indexed from 0 in step with the months and quarters of year_totals.
const char* const kMonths[] = {"Janvier", "Février", "Mars",      "Avril",   "Mai",      "Juin",
                               "Juillet", "Août",    "Septembre", "Octobre", "Novembre", "Décembre"};
const char* const kQuarters[] = {"1er trimestre", "2e trimestre", "3e trimestre", "4e trimestre"};

std::string method_label(const std::string& m) {
  if (m == "VIREMENT") return "Virement";
  if (m == "CHEQUE") return "Chèque";
  if (m == "ESPECES") return "Espèces";
  if (m == "CARTE") return "Carte";
  return "Autre";
}

// Shares are tested against zero, not for being positive, so a refund or a cancelling entry gets
// the same label as what it reverses. An entry without nature or cents falls through to
// "Prestation".
std::string nature_label(const LedgerEntry& e) {
  if (e.goods_cents != 0 && e.services_cents != 0) return "Vente et prestation";
  if (e.nature == std::string("BIEN") || (e.goods_cents != 0 && e.services_cents == 0)) return "Vente";
  return "Prestation";
}

// What the entry refers to: its invoice's number, else the receipt's reference.
std::string reference_of(const LedgerEntry& e) {
  // The marks add up: a cancelled refund's opposite on invoice F-12 reads "Remboursement F-12
  // (annulation)".
  std::string r = e.invoice_number ? *e.invoice_number : e.reference.value_or("");
  if (e.source == "REMBOURSEMENT") r = "Remboursement " + r;
  if (e.cancels_id) r += " (annulation)";
  return r;
}

std::string client_of(const LedgerEntry& e) { return e.client_label.value_or("Client de passage"); }

// A missing or non-text field becomes empty text, so an incomplete company identity still gives a
// document.
std::string text_of(const nlohmann::json& identity, const char* key) {
  return identity.is_object() && identity.contains(key) && identity[key].is_string() ? identity[key].get<std::string>()
                                                                                     : "";
}
}  // namespace

// `year` serves for the titles and total labels alone; the entries passed in must already be those
// of that year.
std::string ledger_pdf(Db& db, const std::string& organization_id, int year, const std::vector<LedgerEntry>& entries) {
  const auto identity = company_identity(db, organization_id);
  const auto y = std::to_string(year);
  pdf::Document doc;
  doc.title = "Livre des recettes " + y;
  doc.author = text_of(identity, "legalName");
  doc.footer = "Livre des recettes " + y + " · " + text_of(identity, "legalName");
  std::string seller = text_of(identity, "legalName") + "\n" + text_of(identity, "addressLine1") + "\n" +
                       text_of(identity, "postalCode") + " " + text_of(identity, "city") + "\nSIRET " +
                       text_of(identity, "siret");
  doc.blocks.emplace_back(pdf::Paragraph{seller, 9.5, false, false, pdf::Align::Left, 10});
  doc.blocks.emplace_back(pdf::Paragraph{"Livre des recettes " + y, 16, true, false, pdf::Align::Left, 8});
  pdf::Table table;
  table.columns = {{"Date", 1.6},   {"Client", 2.2}, {"Référence", 2.0},
                   {"Nature", 1.2}, {"Moyen", 1.1},  {"Montant", 1.4, pdf::Align::Right}};
  for (const auto& e : entries)
    table.rows.push_back({format_date(e.date), client_of(e), reference_of(e), nature_label(e), method_label(e.method),
                          format_euros(e.amount_cents)});
  doc.blocks.emplace_back(std::move(table));
  const auto totals = year_totals(entries);
  pdf::Summary summary;
  // Months whose total is zero are left out, including one where a receipt of 5000 and its
  // opposite cancel out, though both stay in the table. Quarters are listed even at zero.
  for (size_t m = 0; m < 12; ++m)
    if (totals.months[m].amount_cents != 0)
      summary.rows.push_back({std::string(kMonths[m]) + " " + y, format_euros(totals.months[m].amount_cents)});
  for (size_t q = 0; q < 4; ++q)
    summary.rows.push_back({"Total " + std::string(kQuarters[q]), format_euros(totals.quarters[q].amount_cents)});
  summary.rows.push_back({"Total " + y, format_euros(totals.year.amount_cents), true});
  doc.blocks.emplace_back(std::move(summary));
  return pdf::render(doc);
}

// Reference and invoice number have their own columns, without the PDF's refund and cancellation
// marks; the negative amount tells such rows apart. The values must keep the order of the header
// row.
std::string ledger_csv(const std::vector<LedgerEntry>& entries) {
  CsvWriter csv;
  csv.row({"Date", "Client", "Référence", "Facture", "Nature", "Moyen de paiement", "Montant", "Montant hors TVA"});
  for (const auto& e : entries)
    csv.row({format_date(e.date), client_of(e), e.reference.value_or(""), e.invoice_number.value_or(""),
             nature_label(e), method_label(e.method), csv_amount(e.amount_cents), csv_amount(e.base_cents)});
  return csv.bytes();
}

}  // namespace pelmar
