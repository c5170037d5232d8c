/*
 * Gathers what an issued invoice prints, keeps it as JSON, and makes the PDF from that kept print.
 * Settings, company and client records are read only while the print is gathered, inside the
 * issuing transaction, so later changes to them do not reach the document. A reading then returns
 * the stored file, or renders the print and stores the result. The print must therefore be kept
 * before the first reading, which otherwise finds nothing to render.
 */
#include "invoices/invoice_pdf_store.h"

#include "common/failure.h"
#include "company/company_records.h"
#include "documents/document_mentions.h"
#include "invoices/invoice_print.h"
#include "pdf/french_format.h"
#include "settings/settings.h"

namespace pelmar {

namespace {
using nlohmann::json;

// Whatever is neither BIENS nor SERVICES prints as both, so a further nature would need its own
// test here.
std::string nature_text(const std::string& nature) {
  if (nature == "BIENS") return "Livraison de biens";
  if (nature == "SERVICES") return "Prestation de services";
  return "Livraison de biens et prestation de services";
}

// 0 gives "à réception" and 30 gives "à 30 jours". Issuing adds the same number of days to the
// issue date, so the words agree with the due date they follow.
std::string payment_term(std::int64_t days) {
  return days == 0 ? "à réception" : "à " + std::to_string(days) + " jours";
}

InvoicePrintTotals print_totals(const DocumentTotals& t) {
  return {t.by_rate, t.total_ht_cents, t.total_vat_cents, t.total_ttc_cents};
}

std::vector<std::string> references(Db& db, const InvoiceRecord& r) {
  std::vector<std::string> out;
  if (r.purchase_order) out.push_back("Bon de commande : " + *r.purchase_order);
  if (r.quote && r.quote->number) out.push_back("Devis " + *r.quote->number);
  if (r.credited_invoice) {
    std::string credited = "Avoir sur la facture " + r.credited_invoice->number.value_or("");
    // The date comes from the credited invoice's own row; without one the line ends after the
    // number.
    SQLite::Statement q(db, "SELECT issued_on FROM invoices WHERE id = ?");
    q.bind(1, r.credited_invoice->id);
    if (q.executeStep() && !q.getColumn(0).isNull()) credited += " du " + format_date(q.getColumn(0).getString());
    out.push_back(credited);
  }
  if (r.corrects_invoice && r.corrects_invoice->number)
    out.push_back("Remplace la facture " + *r.corrects_invoice->number);
  if (r.operation_nature) out.push_back("Nature de l'opération : " + nature_text(*r.operation_nature));
  return out;
}

// Commercial code, article L441-9: the due date, the late-payment penalties and the discount for early
// payment; to a business, the fixed recovery fee of articles L441-10 and D441-5.
std::vector<std::string> payment_mentions(const InvoiceRecord& r, const InvoiceSettings& settings, bool business) {
  std::vector<std::string> out;
  // A credit note asks for no payment, so it carries none of these mentions.
  if (r.kind == "AVOIR") return out;
  if (r.due_on)
    out.push_back("Date d'échéance : " + format_date(*r.due_on) + " (" + payment_term(r.payment_days) + ").");
  out.push_back(settings.late_penalty_text);
  out.push_back("Escompte pour paiement anticipé : " + settings.discount_text);
  if (business) out.push_back("Indemnité forfaitaire pour frais de recouvrement : 40 €");
  return out;
}

std::vector<std::string> legal_texts(Db& db, const InvoiceRecord& r, const InvoiceSettings& settings) {
  auto mentions = legal_mentions(load_quote_settings(db, r.organization_id), r.charges_vat);
  std::vector<std::string> options;
  // General tax code, article 242 nonies A: the option for paying VAT on invoicing is printed.
  if (r.charges_vat && settings.vat_on_debits)
    options.push_back("Option pour le paiement de la taxe d'après les débits");
  // General tax code, article 1649 quater E: members of an approved centre accept cheques and say so.
  if (settings.approved_center)
    options.push_back(
        "Membre d'un centre de gestion agréé par l'administration fiscale, acceptant à ce titre le "
        "règlement des sommes dues par chèques libellés à son nom.");
  // With VAT the options go in front of all the mentions. Without it the first mention keeps its
  // place and they follow it: A, B with the approved centre becomes A, centre, B. That case needs
  // legal_mentions to give at least one entry, or the position would lie past the end.
  const auto at = r.charges_vat ? mentions.begin() : mentions.begin() + 1;
  mentions.insert(at, options.begin(), options.end());
  return mentions;
}

// Turns the record and the current settings into finished texts and figures, so that rendering
// needs no database. It belongs at issue: called later, it would pick up whatever the settings and
// company records had become.
InvoicePrint gather(Db& db, const InvoiceRecord& r) {
  InvoicePrint p;
  p.credit_note = r.kind == "AVOIR";
  p.kind_label = kind_label(r);
  p.number = r.number.value_or("");
  p.issued_on = r.issued_on.value_or("");
  p.operation_date = r.operation_date;
  const auto settings = load_invoice_settings(db, r.organization_id);
  const auto seller = seller_party(company_identity(db, r.organization_id), settings);
  p.seller_name = seller.name;
  p.seller_lines = seller.lines;
  const auto client = invoice_client_json(db, r);
  const auto buyer = client_party(client);
  p.client_name = buyer.name;
  p.client_lines = buyer.lines;
  p.site = r.site;
  p.references = references(db, r);
  // Without VAT the lines carry no rate, in step with what issuing stores on them.
  for (const auto& l : r.lines)
    p.lines.push_back({l.label, l.unit, l.qty_milli, l.unit_price_cents, r.charges_vat ? l.vat_bp : std::nullopt,
                       l.line_total_cents});
  p.charges_vat = r.charges_vat;
  // The totals of the works appear only when deposits are deducted, to stand beside those
  // deductions.
  if (r.works && !r.deductions.empty()) p.works = print_totals(*r.works);
  for (const auto& d : r.deductions)
    p.deductions.push_back({d.number, d.issued_on, d.total_ht_cents, d.total_vat_cents, d.total_ttc_cents});
  p.totals = print_totals(r.totals);
  if (r.note) p.note = p.credit_note ? "Motif : " + *r.note : *r.note;
  // value() throws on JSON that is not an object, so that is tested first. A client without a kind
  // counts as not a business, and the recovery fee is then left out.
  const bool business = client.is_object() && client.value("kind", json()) == "PROFESSIONNEL";
  p.payment_mentions = payment_mentions(r, settings, business);
  p.legal_mentions = legal_texts(db, r, settings);
  return p;
}

std::optional<InvoicePrint> read_print(Db& db, const std::string& organization_id, const std::string& invoice_id) {
  SQLite::Statement q(db, "SELECT print FROM invoice_prints WHERE invoice_id = ? AND organization_id = ?");
  q.bind(1, invoice_id);
  q.bind(2, organization_id);
  if (!q.executeStep()) return std::nullopt;
  return invoice_print_of(json::parse(q.getColumn(0).getString()));
}
}  // namespace

void keep_invoice_print(Db& db, const InvoiceRecord& issued) {
  // A clash with a print already kept is silently ignored, so the first one stands.
  SQLite::Statement q(db, "INSERT OR IGNORE INTO invoice_prints (invoice_id, organization_id, print) VALUES (?, ?, ?)");
  q.bind(1, issued.id);
  q.bind(2, issued.organization_id);
  q.bind(3, invoice_print_json(gather(db, issued)).dump());
  q.exec();
}

InvoicePdfs::InvoicePdfs(Services& services) : s_(services) {}

// Rendering sits between a read and a separate write, so two first readings at once may both find
// no file and both render. Each then hands keep_pdf the same bytes, as both start from the same
// print.
InvoicePdfFile InvoicePdfs::get(const std::string& organization_id, const std::string& invoice_id) {
  const auto now = s_.clock.now();
  struct Reading {
    std::optional<InvoicePdfFile> file;
    std::optional<InvoicePrint> print;
  };
  auto reading = s_.store.read([&](Db& db) {
    const auto invoice = load_invoice(db, organization_id, invoice_id, now);
    // Tested before any file is looked for, so a draft is refused with its own error and not as a
    // missing document.
    if (invoice.status != "EMISE") throw conflict("PAS_UNE_FACTURE_EMISE");
    Reading r{read_kept_pdf(db, kInvoicePdfs, organization_id, invoice_id), std::nullopt};
    // The print is parsed only when there is no file, so later readings skip that work.
    if (!r.file) r.print = read_print(db, organization_id, invoice_id);
    return r;
  });
  if (reading.file) return *reading.file;
  // Reached for an issued invoice that has neither a file nor a kept print.
  if (!reading.print) throw not_found("FACTURE_INTROUVABLE");
  // Rendered outside the write lock; the same print always gives the same bytes.
  const std::string bytes = render_invoice_pdf(*reading.print);
  return s_.store.write([&](Db& db) {
    auto file = keep_pdf(db, kInvoicePdfs, organization_id, invoice_id, bytes,
                         invoice_attachment_name(reading.print->credit_note, reading.print->number), now);
    // Set in the same write as the file, so the two are stored together. The invoice's updated_at
    // is left alone: making the file does not move it in the list.
    SQLite::Statement flag(db, "UPDATE invoices SET has_pdf = 1 WHERE id = ? AND organization_id = ?");
    flag.bind(1, invoice_id);
    flag.bind(2, organization_id);
    flag.exec();
    return file;
  });
}

}  // namespace pelmar
