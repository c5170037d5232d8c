/*
 * Turns the plain record of an issued invoice or credit note into a laid-out document, and into
 * JSON and back. invoice_print_json and invoice_print_of are two halves of one format and must
 * change together, since a kept print is read back to be rendered. invoice_document then adds
 * blocks from top to bottom, and render_invoice_pdf hands the result to the PDF renderer. Amounts
 * stay positive in the record and the JSON; the sign of a credit note is applied only in the
 * layout.
 */
#include "invoices/invoice_print.h"

#include "common/json_optional.h"
#include "pdf/french_format.h"

namespace pelmar {

namespace {
using namespace pdf;
using nlohmann::json;

// The sign is 1 or -1 and multiplies every amount printed. When VAT is not charged, the VAT rows
// and their total are left out, but the two overall totals are still shown.
void add_totals(Summary& summary, const InvoicePrintTotals& t, bool charges_vat, const std::string& ht_label,
                const std::string& ttc_label, std::int64_t sign) {
  summary.rows.push_back({ht_label, format_euros(sign * t.total_ht_cents)});
  if (charges_vat) {
    add_vat_rows(summary, t.by_rate, sign);
    summary.rows.push_back({"Total TVA", format_euros(sign * t.total_vat_cents)});
  }
  summary.rows.push_back({ttc_label, format_euros(sign * t.total_ttc_cents), true});
}

// The totals are kept as an array without keys, so position gives the meaning: rate rows,
// excluding tax, VAT, including tax. totals_of reads the same order, and moving an element would
// make prints already kept read wrongly.
json totals_json(const InvoicePrintTotals& t) {
  json rows = json::array();
  for (const auto& r : t.by_rate) rows.push_back(rate_row_json(r));
  return {rows, t.total_ht_cents, t.total_vat_cents, t.total_ttc_cents};
}

InvoicePrintTotals totals_of(const json& j) {
  InvoicePrintTotals t;
  for (const auto& r : j.at(0)) t.by_rate.push_back(rate_row_of(r));
  t.total_ht_cents = j.at(1);
  t.total_vat_cents = j.at(2);
  t.total_ttc_cents = j.at(3);
  return t;
}
}  // namespace

pdf::Document invoice_document(const InvoicePrint& p) {
  // A credit note holds positive amounts: 12000 cents in the record are printed as -12000 cents.
  const std::int64_t sign = p.credit_note ? -1 : 1;
  const std::string title = p.kind_label + " " + p.number;
  Document doc;
  doc.title = title;
  doc.author = p.seller_name;
  // Only the first of the seller's lines goes in the footer; without any, its separator is dropped
  // as well.
  doc.footer = p.seller_name + (p.seller_lines.empty() ? "" : " · " + p.seller_lines.front()) + " · " + title;

  doc.blocks.push_back(Paragraph{title, 18, true, false, Align::Left, 2});
  std::string dates = (p.credit_note ? "Émis le " : "Émise le ") + format_date(p.issued_on);
  if (p.operation_date) dates += " · Date des travaux ou de la vente : " + format_date(*p.operation_date);
  doc.blocks.push_back(Paragraph{dates, 9.5, false, true, Align::Left, 16});

  doc.blocks.push_back(parties_block(p.seller_name, p.seller_lines, p.client_name, p.client_lines, p.site));
  if (!p.references.empty())
    doc.blocks.push_back(Paragraph{joined_lines(p.references), 9.5, false, false, Align::Left, 10});
  doc.blocks.push_back(lines_table(p.lines, p.charges_vat, sign));

  // Both parts are needed to print a balance: the works before deductions and at least one
  // deposit. Otherwise the deposits' section is skipped and the totals carry their ordinary
  // labels.
  const bool balance = p.works && !p.deductions.empty();
  if (balance) {
    doc.blocks.push_back(Paragraph{"Acomptes déduits", 10.5, true, false, Align::Left, 4});
    Summary works;
    add_totals(works, *p.works, p.charges_vat, "Total des travaux HT", "Total des travaux TTC", sign);
    // A deposit is printed with the opposite sign to the works: on an invoice, 36000 including tax
    // shows as -36000. The amounts excluding tax and of VAT inside the label are only informative
    // and keep their own sign.
    for (const auto& d : p.deductions) {
      std::string label =
          "Acompte " + d.number + " du " + format_date(d.issued_on) + " (HT " + format_euros(d.total_ht_cents);
      if (p.charges_vat) label += " · TVA " + format_euros(d.total_vat_cents);
      // The bracket is closed here because the VAT part before it is optional.
      works.rows.push_back({label + ")", format_euros(-sign * d.total_ttc_cents)});
    }
    doc.blocks.push_back(std::move(works));
  }
  // This summary is always printed. For a balance invoice p.totals is already net of the deposits,
  // so nothing is subtracted here.
  Summary totals;
  add_totals(totals, p.totals, p.charges_vat, balance ? "Reste à payer HT" : "Total HT",
             balance ? "Reste à payer TTC" : "Total TTC", sign);
  doc.blocks.push_back(std::move(totals));

  if (p.note) doc.blocks.push_back(Paragraph{*p.note, 9.5, false, false, Align::Left, 8});
  for (const auto& m : p.payment_mentions) doc.blocks.push_back(Paragraph{m, 9, false, false, Align::Left, 2});
  // An empty paragraph serves as a gap between the payment mentions and the legal ones, and is
  // added only when there is something to separate.
  if (!p.payment_mentions.empty()) doc.blocks.push_back(Paragraph{"", 4, false, false, Align::Left, 4});
  for (const auto& m : p.legal_mentions) doc.blocks.push_back(Paragraph{m, 8, false, true, Align::Left, 2});
  return doc;
}

std::string render_invoice_pdf(const InvoicePrint& invoice) { return pdf::render(invoice_document(invoice)); }

// Absent optional values are written as null, not left out, because invoice_print_of asks for
// every key and throws if one is missing.
json invoice_print_json(const InvoicePrint& p) {
  json lines = json::array(), deductions = json::array();
  for (const auto& l : p.lines) lines.push_back(printed_line_json(l));
  // Each deduction is an array of five values in the order of InvoicePrintDeduction's fields,
  // which the reader relies on.
  for (const auto& d : p.deductions)
    deductions.push_back({d.number, d.issued_on, d.total_ht_cents, d.total_vat_cents, d.total_ttc_cents});
  return {{"creditNote", p.credit_note},
          {"kindLabel", p.kind_label},
          {"number", p.number},
          {"issuedOn", p.issued_on},
          {"operationDate", or_null(p.operation_date)},
          {"sellerName", p.seller_name},
          {"sellerLines", p.seller_lines},
          {"clientName", p.client_name},
          {"clientLines", p.client_lines},
          {"site", or_null(p.site)},
          {"references", p.references},
          {"lines", lines},
          {"chargesVat", p.charges_vat},
          {"works", p.works ? totals_json(*p.works) : json(nullptr)},
          {"deductions", deductions},
          {"totals", totals_json(p.totals)},
          {"note", or_null(p.note)},
          {"paymentMentions", p.payment_mentions},
          {"legalMentions", p.legal_mentions}};
}

// at() throws on a missing key, so a field added to the print has to be read in a way that accepts
// its absence, or prints kept before it could no longer be rendered.
InvoicePrint invoice_print_of(const json& j) {
  InvoicePrint p;
  p.credit_note = j.at("creditNote");
  p.kind_label = j.at("kindLabel");
  p.number = j.at("number");
  p.issued_on = j.at("issuedOn");
  p.operation_date = optional_of<std::string>(j.at("operationDate"));
  p.seller_name = j.at("sellerName");
  p.seller_lines = j.at("sellerLines").get<std::vector<std::string>>();
  p.client_name = j.at("clientName");
  p.client_lines = j.at("clientLines").get<std::vector<std::string>>();
  p.site = optional_of<std::string>(j.at("site"));
  p.references = j.at("references").get<std::vector<std::string>>();
  for (const auto& l : j.at("lines")) p.lines.push_back(printed_line_of(l));
  p.charges_vat = j.at("chargesVat");
  // A null leaves works unset, which is how invoice_document knows there is no balance to lay out.
  if (!j.at("works").is_null()) p.works = totals_of(j.at("works"));
  for (const auto& d : j.at("deductions")) p.deductions.push_back({d.at(0), d.at(1), d.at(2), d.at(3), d.at(4)});
  p.totals = totals_of(j.at("totals"));
  p.note = optional_of<std::string>(j.at("note"));
  p.payment_mentions = j.at("paymentMentions").get<std::vector<std::string>>();
  p.legal_mentions = j.at("legalMentions").get<std::vector<std::string>>();
  return p;
}

// Without a number the bare word is the name. Otherwise the word and number are cleaned together:
// an invoice numbered F12 passes "Facture-F12", with "facture" as second argument, and ".pdf" is
// added after the cleaning.
std::string invoice_attachment_name(bool credit_note, const std::string& number) {
  const char* word = credit_note ? "Avoir" : "Facture";
  if (number.empty()) return credit_note ? "avoir.pdf" : "facture.pdf";
  return clean_file_name(std::string(word) + "-" + number, credit_note ? "avoir" : "facture") + ".pdf";
}

}  // namespace pelmar
