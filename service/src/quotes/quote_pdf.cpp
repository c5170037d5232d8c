/*
 * Sets out a QuotePrint as a stack of document blocks and renders it, turns the same record into
 * JSON and back, and names the attached file. The layout reads nothing but the record, so all that
 * must appear on paper has to be in it beforehand. The JSON writer and reader mirror each other
 * key by key. The signature and stamp images do not travel through the JSON: the caller has to put
 * them back before rendering.
 */
#include "quotes/quote_pdf.h"

#include "common/json_optional.h"
#include "pdf/french_format.h"

namespace pelmar {

namespace {
using namespace pdf;
}  // namespace

pdf::Document quote_document(const QuotePrint& q) {
  Document doc;
  doc.title = "Devis " + q.number;
  doc.author = q.seller_name;
  // Only the first seller line goes in the footer; the emptiness test comes first because front()
  // on an empty vector is undefined.
  doc.footer = q.seller_name + (q.seller_lines.empty() ? "" : " · " + q.seller_lines.front()) + " · Devis " + q.number;

  doc.blocks.push_back(Paragraph{"Devis " + q.number, 18, true, false, Align::Left, 2});
  std::string dates = "Signé le " + format_date(q.signed_on);
  if (q.valid_until) dates += " · valable jusqu'au " + format_date(*q.valid_until);
  doc.blocks.push_back(Paragraph{dates, 9.5, false, true, Align::Left, 16});

  doc.blocks.push_back(parties_block(q.seller_name, q.seller_lines, q.client_name, q.client_lines, q.site));
  doc.blocks.push_back(lines_table(q.lines, q.charges_vat));

  Summary totals;
  totals.rows.push_back({"Total HT", format_euros(q.total_ht_cents)});
  // Without VAT both the per-rate rows and the VAT total are left out, while the HT and TTC totals
  // still print.
  if (q.charges_vat) {
    add_vat_rows(totals, q.by_rate);
    totals.rows.push_back({"Total TVA", format_euros(q.total_vat_cents)});
  }
  totals.rows.push_back({"Total TTC", format_euros(q.total_ttc_cents), true});
  // The amount can be missing although a rate is set, so the row needs both.
  if (q.deposit_bp && q.deposit_cents)
    totals.rows.push_back(
        {"Acompte à la commande (" + format_rate(*q.deposit_bp) + ")", format_euros(*q.deposit_cents)});
  doc.blocks.push_back(std::move(totals));

  if (q.payment_terms) doc.blocks.push_back(Paragraph{*q.payment_terms});
  if (q.free_quote) doc.blocks.push_back(Paragraph{"Devis gratuit."});
  if (q.note) doc.blocks.push_back(Paragraph{*q.note, 9.5, false, false, Align::Left, 8});
  for (const auto& m : q.legal_mentions) doc.blocks.push_back(Paragraph{m, 8, false, true, Align::Left, 2});

  Pictures signature;
  // The signature entry is added even when its image is empty; the stamp and its caption appear
  // only when there is an image.
  signature.pictures.push_back({"Signature du dirigeant", q.signature_png});
  if (!q.stamp_png.empty()) signature.pictures.push_back({"Tampon de l'entreprise", q.stamp_png, 160, 90});
  doc.blocks.push_back(Paragraph{"", 9.5, false, false, Align::Left, 10});
  doc.blocks.push_back(std::move(signature));
  doc.blocks.push_back(
      Paragraph{"Bon pour accord du client (date et signature) :", 9.5, false, false, Align::Left, 40});
  return doc;
}

std::string render_quote_pdf(const QuotePrint& quote) { return pdf::render(quote_document(quote)); }

namespace {
using nlohmann::json;
}  // namespace

json quote_print_json(const QuotePrint& p) {
  json lines = json::array(), rates = json::array();
  for (const auto& l : p.lines) lines.push_back(printed_line_json(l));
  for (const auto& r : p.by_rate) rates.push_back(rate_row_json(r));
  // Absent values are written as null instead of being left out, because quote_print_of looks each
  // key up with at(), which throws on a missing one.
  return {{"number", p.number},
          {"signedOn", p.signed_on},
          {"validUntil", or_null(p.valid_until)},
          {"sellerName", p.seller_name},
          {"sellerLines", p.seller_lines},
          {"clientName", p.client_name},
          {"clientLines", p.client_lines},
          {"site", or_null(p.site)},
          {"lines", lines},
          {"chargesVat", p.charges_vat},
          {"byRate", rates},
          {"totalHtCents", p.total_ht_cents},
          {"totalVatCents", p.total_vat_cents},
          {"totalTtcCents", p.total_ttc_cents},
          {"depositBp", or_null(p.deposit_bp)},
          {"depositCents", or_null(p.deposit_cents)},
          {"paymentTerms", or_null(p.payment_terms)},
          {"freeQuote", p.free_quote},
          {"note", or_null(p.note)},
          {"legalMentions", p.legal_mentions}};
}

// Reads prints that may have been kept long ago. A field added later and read with at() would make
// the older ones unreadable, so a new key has to be read as optional.
QuotePrint quote_print_of(const json& j) {
  QuotePrint p;
  p.number = j.at("number");
  p.signed_on = j.at("signedOn");
  p.valid_until = optional_of<std::string>(j.at("validUntil"));
  p.seller_name = j.at("sellerName");
  p.seller_lines = j.at("sellerLines").get<std::vector<std::string>>();
  p.client_name = j.at("clientName");
  p.client_lines = j.at("clientLines").get<std::vector<std::string>>();
  p.site = optional_of<std::string>(j.at("site"));
  for (const auto& l : j.at("lines")) p.lines.push_back(printed_line_of(l));
  p.charges_vat = j.at("chargesVat");
  for (const auto& r : j.at("byRate")) p.by_rate.push_back(rate_row_of(r));
  p.total_ht_cents = j.at("totalHtCents");
  p.total_vat_cents = j.at("totalVatCents");
  p.total_ttc_cents = j.at("totalTtcCents");
  p.deposit_bp = optional_of<std::int64_t>(j.at("depositBp"));
  p.deposit_cents = optional_of<std::int64_t>(j.at("depositCents"));
  p.payment_terms = optional_of<std::string>(j.at("paymentTerms"));
  p.free_quote = j.at("freeQuote");
  p.note = optional_of<std::string>(j.at("note"));
  p.legal_mentions = j.at("legalMentions").get<std::vector<std::string>>();
  return p;
}

std::string quote_attachment_name(const std::optional<std::string>& number) {
  // An empty number counts as no number, since a print holds its number as a plain string.
  if (!number || number->empty()) return "devis.pdf";
  // The extension is added after cleaning, so the cleaning sees only the name, such as
  // Devis-D-2025-0007.
  return clean_file_name("Devis-" + *number, "devis") + ".pdf";
}

}  // namespace pelmar
