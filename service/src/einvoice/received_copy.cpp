/*
 * Lays out the fields read from a supplier's XML invoice as a printable PDF. Blocks are pushed in
 * the order they appear on the page, and what the reader did not find is left out or given a
 * substitute, so a sparse invoice still yields a document.
 */
#include "einvoice/received_copy.h"

#include "pdf/french_format.h"
#include "pdf/pdf_document.h"

namespace pelmar {

std::string received_copy_pdf(const CiiInvoice& in) {
  pdf::Document doc;
  doc.title = (in.is_credit_note ? "Avoir " : "Facture ") + in.number.value_or("");
  doc.author = in.seller_name.value_or("Fournisseur inconnu");
  doc.footer = "Copie lisible d'une facture électronique reçue";
  doc.blocks.push_back(pdf::Paragraph{doc.title, 16, true});
  doc.blocks.push_back(pdf::Paragraph{doc.author + (in.seller_siren ? " · SIREN " + *in.seller_siren : ""), 10});
  std::string dates;
  if (in.issue_date) dates += "Date : " + format_date(*in.issue_date);
  // The separator is added only after an issue date, so a due date alone does not start with a
  // dot.
  if (in.due_date) dates += std::string(dates.empty() ? "" : " · ") + "Échéance : " + format_date(*in.due_date);
  if (!dates.empty()) doc.blocks.push_back(pdf::Paragraph{dates, 9.5});
  // The amounts below go through format_euros whatever the currency, hence this note. A missing
  // currency prints none.
  if (in.currency && *in.currency != "EUR")
    doc.blocks.push_back(pdf::Paragraph{"Montants en " + *in.currency + " : voir le fichier XML.", 9.5, true});
  pdf::Table vat{{{"Taux de TVA", 1}, {"Base", 1, pdf::Align::Right}, {"TVA", 1, pdf::Align::Right}}, {}};
  for (const auto& v : in.vat)
    vat.rows.push_back({format_rate(v.rate_bp), format_euros(v.base_cents), format_euros(v.vat_cents)});
  if (!vat.rows.empty()) doc.blocks.push_back(vat);
  pdf::Summary sums;
  // An absent total gets no row, which keeps it distinct from a real zero.
  const auto row = [&](const char* label, const std::optional<std::int64_t>& cents, bool strong = false) {
    if (cents) sums.rows.push_back({label, format_euros(*cents), strong});
  };
  row("Total HT", in.total_ht_cents);
  row("TVA", in.total_vat_cents);
  row("Total TTC", in.total_ttc_cents, true);
  if (!sums.rows.empty()) doc.blocks.push_back(sums);
  if (in.amounts_to_check)
    doc.blocks.push_back(
        pdf::Paragraph{"Montants à vérifier : certains montants n'ont pas pu être relus.", 9.5, false, true});
  return pdf::render(doc);
}

}  // namespace pelmar
