#include "quotes/quote_pdf.h"

#include "pdf/french_format.h"

namespace pelmar {

namespace {
using namespace pdf;

std::string joined(const std::vector<std::string>& lines) {
  std::string out;
  for (const auto& l : lines) {
    if (l.empty()) continue;
    if (!out.empty()) out += "\n";
    out += l;
  }
  return out;
}
}  // namespace

pdf::Document quote_document(const QuotePrint& q) {
  Document doc;
  doc.title = "Devis " + q.number;
  doc.author = q.seller_name;
  doc.footer = q.seller_name + (q.seller_lines.empty() ? "" : " · " + q.seller_lines.front()) + " · Devis " + q.number;

  doc.blocks.push_back(Paragraph{"Devis " + q.number, 18, true, false, Align::Left, 2});
  std::string dates = "Signé le " + format_date(q.signed_on);
  if (q.valid_until) dates += " · valable jusqu'au " + format_date(*q.valid_until);
  doc.blocks.push_back(Paragraph{dates, 9.5, false, true, Align::Left, 16});

  Columns parties;
  parties.stacks.push_back({Paragraph{"Émetteur", 8.5, false, true}, Paragraph{q.seller_name, 10.5, true},
                            Paragraph{joined(q.seller_lines)}});
  std::vector<Paragraph> client = {Paragraph{"Client", 8.5, false, true}, Paragraph{q.client_name, 10.5, true},
                                   Paragraph{joined(q.client_lines)}};
  if (q.site) client.push_back(Paragraph{"Lieu : " + *q.site});
  parties.stacks.push_back(std::move(client));
  doc.blocks.push_back(std::move(parties));

  Table lines;
  lines.columns = {{"Désignation", 4.6}, {"Quantité", 1.7, Align::Right}, {"Prix unitaire HT", 1.7, Align::Right}};
  if (q.charges_vat) lines.columns.push_back({"TVA", 0.9, Align::Right});
  lines.columns.push_back({"Total HT", 1.7, Align::Right});
  for (const auto& l : q.lines) {
    std::vector<std::string> row = {l.label, format_quantity_unit(l.qty_milli, l.unit), format_euros(l.unit_price_cents)};
    if (q.charges_vat) row.push_back(format_rate(l.vat_bp));
    row.push_back(format_euros(l.total_ht_cents));
    lines.rows.push_back(std::move(row));
  }
  doc.blocks.push_back(std::move(lines));

  Summary totals;
  totals.rows.push_back({"Total HT", format_euros(q.total_ht_cents)});
  if (q.charges_vat) {
    for (const auto& r : q.by_rate)
      totals.rows.push_back({"TVA " + format_rate(r.vat_bp) + " sur " + format_euros(r.base_cents),
                             format_euros(r.vat_cents)});
    totals.rows.push_back({"Total TVA", format_euros(q.total_vat_cents)});
  }
  totals.rows.push_back({"Total TTC", format_euros(q.total_ttc_cents), true});
  if (q.deposit_bp && q.deposit_cents)
    totals.rows.push_back({"Acompte à la commande (" + format_rate(*q.deposit_bp) + ")", format_euros(*q.deposit_cents)});
  doc.blocks.push_back(std::move(totals));

  if (q.payment_terms) doc.blocks.push_back(Paragraph{*q.payment_terms});
  if (q.free_quote) doc.blocks.push_back(Paragraph{"Devis gratuit."});
  if (q.note) doc.blocks.push_back(Paragraph{*q.note, 9.5, false, false, Align::Left, 8});
  for (const auto& m : q.legal_mentions) doc.blocks.push_back(Paragraph{m, 8, false, true, Align::Left, 2});

  Pictures signature;
  signature.pictures.push_back({"Signature du dirigeant", q.signature_png});
  if (!q.stamp_png.empty()) signature.pictures.push_back({"Tampon de l'entreprise", q.stamp_png, 160, 90});
  doc.blocks.push_back(Paragraph{"", 9.5, false, false, Align::Left, 10});
  doc.blocks.push_back(std::move(signature));
  doc.blocks.push_back(Paragraph{"Bon pour accord du client (date et signature) :", 9.5, false, false, Align::Left, 40});
  return doc;
}

std::string render_quote_pdf(const QuotePrint& quote) { return pdf::render(quote_document(quote)); }

namespace {
using nlohmann::json;

template <class T>
json or_null(const std::optional<T>& v) {
  return v ? json(*v) : json(nullptr);
}
template <class T>
std::optional<T> optional_of(const json& v) {
  return v.is_null() ? std::nullopt : std::optional<T>(v.get<T>());
}

}  // namespace

json quote_print_json(const QuotePrint& p) {
  json lines = json::array(), rates = json::array();
  for (const auto& l : p.lines)
    lines.push_back({l.label, l.unit, l.qty_milli, l.unit_price_cents, l.vat_bp, l.total_ht_cents});
  for (const auto& r : p.by_rate) rates.push_back({r.vat_bp, r.base_cents, r.vat_cents});
  return {{"number", p.number},           {"signedOn", p.signed_on},         {"validUntil", or_null(p.valid_until)},
          {"sellerName", p.seller_name},  {"sellerLines", p.seller_lines},   {"clientName", p.client_name},
          {"clientLines", p.client_lines}, {"site", or_null(p.site)},         {"lines", lines},
          {"chargesVat", p.charges_vat},  {"byRate", rates},                 {"totalHtCents", p.total_ht_cents},
          {"totalVatCents", p.total_vat_cents}, {"totalTtcCents", p.total_ttc_cents},
          {"depositBp", or_null(p.deposit_bp)}, {"depositCents", or_null(p.deposit_cents)},
          {"paymentTerms", or_null(p.payment_terms)}, {"freeQuote", p.free_quote}, {"note", or_null(p.note)},
          {"legalMentions", p.legal_mentions}};
}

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
  for (const auto& l : j.at("lines"))
    p.lines.push_back({l.at(0), l.at(1), l.at(2), l.at(3), l.at(4), l.at(5)});
  p.charges_vat = j.at("chargesVat");
  for (const auto& r : j.at("byRate")) p.by_rate.push_back({r.at(0), r.at(1), r.at(2)});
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

std::string clean_file_name(const std::string& name, const std::string& fallback) {
  std::string out;
  for (char c : name) {
    const auto u = static_cast<unsigned char>(c);
    const bool refused = u < 0x20 || u == 0x7f || c == '/' || c == '\\' || c == ':' || c == '*' || c == '?' ||
                         c == '"' || c == '<' || c == '>' || c == '|';
    out.push_back(refused ? '-' : c);
  }
  const auto first = out.find_first_not_of(" .");
  const auto last = out.find_last_not_of(" .");
  if (first == std::string::npos) return fallback;
  out = out.substr(first, last - first + 1);
  return out.empty() ? fallback : out;
}

std::string quote_attachment_name(const std::optional<std::string>& number) {
  if (!number || number->empty()) return "devis.pdf";
  return clean_file_name("Devis-" + *number, "devis") + ".pdf";
}

}  // namespace pelmar
