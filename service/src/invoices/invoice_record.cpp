/*
 * Reads an invoice from the database into an InvoiceRecord, works out where its payment stands,
 * and writes it as JSON. load_invoice takes two paths: an issued invoice gets its figures from the
 * frozen copy made at issue, then its credit notes, payments and reminders, while a draft is
 * priced afresh by price_draft. standing_of derives the balance and state from those sums and
 * stores nothing, so it needs a record filled by load_invoice or in the same way. invoice_json
 * joins the record, the standing and, for a draft, what stands in the way of issuing it.
 */
#include "invoices/invoice_record.h"

#include <algorithm>

#include "clients/client_record.h"
#include "common/failure.h"
#include "common/json_optional.h"
#include "common/organization_dates.h"
#include "common/value_rules.h"
#include "invoices/invoice_blockers.h"
#include "invoices/invoice_emails.h"
#include "invoices/invoice_frozen.h"
#include "invoices/invoice_payments.h"
#include "invoices/invoice_pricing.h"
#include "invoices/payment_reminders.h"

namespace pelmar {

namespace {
using nlohmann::json;

// load_invoice reads these columns by position, so a new one goes at the end or every later index
// must move. The subquery gives NULL when there is no stop for the invoice and 1 when there is
// one.
constexpr const char* kInvoiceColumns =
    "id, organization_id, kind, status, number, client_id, quote_id, credited_invoice_id, corrects_invoice_id, "
    "site, operation_date, purchase_order, payment_days, note, deposit_mode, deposit_value, issued_at, issued_on, "
    "due_on, operation_nature, frozen, cancelled_by, has_pdf, updated_at, "
    "(SELECT 1 FROM invoice_reminder_stops s WHERE s.invoice_id = invoices.id)";

std::optional<std::string> text_or_none(const SQLite::Column& c) {
  return c.isNull() ? std::nullopt : std::optional<std::string>(c.getString());
}
// SQLite reads a NULL as 0, so NULL is tested first to keep "no value" apart from a real zero, as
// for a VAT rate.
std::optional<std::int64_t> integer_or_none(const SQLite::Column& c) {
  return c.isNull() ? std::nullopt : std::optional<std::int64_t>(c.getInt64());
}

// A row that does not exist and a row that has no number yet both give no value. The table name is
// put in the text because SQLite can bind values but not names.
std::optional<std::string> number_of(Db& db, const char* table, const std::string& id) {
  // The table is one of two constants, never input.
  SQLite::Statement q(db, std::string("SELECT number FROM ") + table + " WHERE id = ?");
  q.bind(1, id);
  return q.executeStep() ? text_or_none(q.getColumn(0)) : std::nullopt;
}

// The id is kept even when no number is found, so a link to a draft or to a missing row still
// shows as a link.
std::optional<DocumentRef> reference(Db& db, const char* table, const std::optional<std::string>& id) {
  if (!id) return std::nullopt;
  return DocumentRef{*id, number_of(db, table, *id)};
}

// The order by position matters: price_ordinary matches the computed line totals to the lines by
// index.
std::vector<InvoiceLine> read_lines(Db& db, const std::string& invoice_id) {
  SQLite::Statement q(
      db,
      "SELECT l.id, l.catalog_item_id, l.credited_line_id, l.label, l.unit, l.qty_milli, "
      "l.unit_price_cents, l.vat_category, l.nature, l.back_to_stock, l.vat_bp, l.line_total_cents, "
      "l.stocked, (SELECT coalesce(sum(c.qty_milli), 0) FROM invoice_lines c "
      "WHERE c.credited_line_id = l.id) FROM invoice_lines l WHERE l.invoice_id = ? ORDER BY l.position");
  q.bind(1, invoice_id);
  std::vector<InvoiceLine> lines;
  while (q.executeStep()) {
    InvoiceLine l;
    l.id = q.getColumn(0).getString();
    l.catalog_item_id = text_or_none(q.getColumn(1));
    l.credited_line_id = text_or_none(q.getColumn(2));
    l.label = q.getColumn(3).getString();
    l.unit = q.getColumn(4).getString();
    l.qty_milli = q.getColumn(5).getInt64();
    l.unit_price_cents = q.getColumn(6).getInt64();
    l.vat_category = q.getColumn(7).getString();
    l.nature = q.getColumn(8).getString();
    l.back_to_stock = q.getColumn(9).getInt() != 0;
    l.vat_bp = integer_or_none(q.getColumn(10));
    // A line without a stored total reads as 0 until pricing fills it in.
    l.line_total_cents = integer_or_none(q.getColumn(11)).value_or(0);
    l.stocked = q.getColumn(12).getInt() != 0;
    // What can still be credited is the line's quantity less what credit note lines already took
    // from it: 5000 with 2000 credited leaves 3000. On a line that was never credited it is the
    // whole quantity.
    l.creditable_qty_milli = l.qty_milli - q.getColumn(13).getInt64();
    lines.push_back(std::move(l));
  }
  return lines;
}

// Rows are found by the invoice they credit, with no test on their kind or status, and come in
// order of issue.
std::vector<CreditNoteRef> read_credit_notes(Db& db, const std::string& organization_id,
                                             const std::string& invoice_id) {
  SQLite::Statement q(db,
                      "SELECT id, number, issued_on, total_ttc_cents FROM invoices WHERE credited_invoice_id = ? "
                      "AND organization_id = ? ORDER BY issued_at, number");
  q.bind(1, invoice_id);
  q.bind(2, organization_id);
  std::vector<CreditNoteRef> out;
  while (q.executeStep())
    out.push_back({q.getColumn(0).getString(), q.getColumn(1).getString(), q.getColumn(2).getString(),
                   q.getColumn(3).getInt64()});
  return out;
}

json line_json(const InvoiceRecord& r, const InvoiceLine& l) {
  // Only what an issued invoice (not a credit note) still holds is open to a credit note.
  const bool creditable = r.status == "EMISE" && r.kind != "AVOIR";
  return {{"id", l.id},
          {"catalogItemId", or_null(l.catalog_item_id)},
          {"creditedLineId", or_null(l.credited_line_id)},
          {"label", l.label},
          {"unit", l.unit},
          {"qtyMilli", l.qty_milli},
          {"unitPriceCents", l.unit_price_cents},
          {"vatCategory", l.vat_category},
          {"nature", l.nature},
          {"backToStock", l.back_to_stock},
          {"vatBp", or_null(l.vat_bp)},
          {"lineTotalCents", l.line_total_cents},
          {"creditableQtyMilli", creditable ? or_null(l.creditable_qty_milli) : json(nullptr)},
          {"stocked", l.stocked}};
}

json ref_json(const std::optional<DocumentRef>& ref) {
  return ref ? json{{"id", ref->id}, {"number", or_null(ref->number)}} : json(nullptr);
}

// Cancelled payments are listed too, with their flag, although load_invoice leaves them out of the
// amount paid.
json payments_json(const std::vector<Payment>& payments) {
  json out = json::array();
  for (const auto& p : payments)
    out.push_back({{"id", p.id},
                   {"paidOn", p.paid_on},
                   {"method", p.method},
                   {"amountCents", p.amount_cents},
                   {"note", or_null(p.note)},
                   {"cancelled", p.cancelled},
                   {"createdAt", format_instant(p.created_at)}});
  return out;
}

json reminders_json(const std::vector<PaymentReminder>& reminders) {
  json out = json::array();
  for (const auto& r : reminders) out.push_back({{"step", r.step}, {"status", r.status}, {"at", format_instant(r.at)}});
  return out;
}

json deposit_json(const std::optional<DepositInfo>& d) {
  if (!d) return nullptr;
  return {{"mode", d->mode},
          {"value", or_null(d->value)},
          {"quoteDepositBp", or_null(d->quote_deposit_bp)},
          {"quoteTotalTtcCents", d->quote_total_ttc_cents},
          {"alreadyRequestedCents", d->already_requested_cents},
          {"remainingCents", d->remaining_cents}};
}

json deductions_json(const std::vector<Deduction>& deductions) {
  json out = json::array();
  for (const auto& d : deductions)
    out.push_back({{"invoiceId", d.invoice_id},
                   {"number", d.number},
                   {"issuedOn", d.issued_on},
                   {"totalHtCents", d.total_ht_cents},
                   {"totalVatCents", d.total_vat_cents},
                   {"totalTtcCents", d.total_ttc_cents},
                   {"paid", d.paid}});
  return out;
}
}  // namespace

// No lines means no nature, which differs from SERVICES. With lines, a mix gives
// BIENS_ET_SERVICES, goods alone BIENS, and anything else SERVICES.
std::optional<std::string> operation_nature_of(const std::vector<std::string>& natures) {
  if (natures.empty()) return std::nullopt;
  const bool goods = std::find(natures.begin(), natures.end(), "BIEN") != natures.end();
  const bool services = std::find(natures.begin(), natures.end(), "SERVICE") != natures.end();
  return goods && services ? "BIENS_ET_SERVICES" : goods ? "BIENS" : "SERVICES";
}

// The first two fields of the result are the amount paid and the balance, the third is the state.
// Both amounts are 0 for a draft and for a credit note.
Standing standing_of(const InvoiceRecord& r, const std::string& today) {
  if (r.status != "EMISE") return {0, 0, "BROUILLON"};
  // A credit note asks nothing of anyone: what it gives back shows on the invoice it takes back.
  if (r.kind == "AVOIR") return {0, 0, r.cancelled_by ? "ANNULEE_PAR_AVOIR" : "PAYEE"};
  Standing s;
  s.paid_cents = r.paid_cents;
  // What is left is the total less credit notes and payments: 120000 with 20000 credited and
  // 100000 paid gives 0, so PAYEE; with 110000 paid it gives -10000, so A_REMBOURSER.
  s.balance_cents = r.totals.total_ttc_cents - r.credited_ttc_cents - r.paid_cents;
  // The order of the tests decides the state. Cancellation comes first, whatever the balance; the
  // due date is looked at only when something is still owed. Dates are compared as text, which
  // needs the year first and fixed widths, and an invoice is not late on its due day itself.
  if (r.cancelled_by) s.state = "ANNULEE_PAR_AVOIR";
  else if (s.balance_cents < 0) s.state = "A_REMBOURSER";
  else if (s.balance_cents == 0) s.state = "PAYEE";
  else if (r.due_on && *r.due_on < today) s.state = "EN_RETARD";
  else s.state = "A_PAYER";
  return s;
}

std::string payment_state(const InvoiceRecord& r, const std::string& today) { return standing_of(r, today).state; }

// The day affects only the state, never the balance, so none has to be supplied.
std::int64_t balance_cents(const InvoiceRecord& r) { return standing_of(r, "").balance_cents; }

// A balance invoice has no kind of its own in the database: it is an ordinary one that has
// deductions. A draft's label can therefore change when a deposit of its quote is issued or
// cancelled.
std::string kind_label(const InvoiceRecord& r) {
  if (r.kind == "AVOIR") return "Avoir";
  if (r.kind == "ACOMPTE") return "Facture d'acompte";
  return r.deductions.empty() ? "Facture" : "Facture de solde";
}

// The checks run from left to right and each protects the next: reading a missing key of a
// constant JSON object is not allowed, and get would throw on a name that is not text.
std::optional<std::string> printed_name(const json& block) {
  if (!block.is_object() || !block.contains("name") || !block["name"].is_string()) return std::nullopt;
  return block["name"].get<std::string>();
}

// The stamp is strictly later than the previous one even if the clock has not moved or has gone
// back: now 1000 after 1000 gives 1001, and now 1000 after 5000 gives 5001. Two successive changes
// can thus be told apart by their stamps.
std::int64_t next_invoice_stamp(TimePoint now, TimePoint previous) {
  return std::max(to_millis(now), to_millis(previous) + 1);
}

// An id that is not a UUID, an unknown id and an invoice of another organization all give the same
// 404, so the answer does not reveal that the invoice exists elsewhere. The time given sets the
// day at which a draft is priced.
InvoiceRecord load_invoice(Db& db, const std::string& organization_id, const std::string& invoice_id, TimePoint now) {
  if (!is_uuid(invoice_id)) throw not_found("FACTURE_INTROUVABLE");
  SQLite::Statement q(db,
                      std::string("SELECT ") + kInvoiceColumns + " FROM invoices WHERE id = ? AND organization_id = ?");
  q.bind(1, invoice_id);
  q.bind(2, organization_id);
  if (!q.executeStep()) throw not_found("FACTURE_INTROUVABLE");
  InvoiceRecord r;
  r.id = q.getColumn(0).getString();
  r.organization_id = q.getColumn(1).getString();
  r.kind = q.getColumn(2).getString();
  r.status = q.getColumn(3).getString();
  r.number = text_or_none(q.getColumn(4));
  r.client_id = text_or_none(q.getColumn(5));
  const auto quote_id = text_or_none(q.getColumn(6));
  const auto credited_id = text_or_none(q.getColumn(7));
  const auto corrects_id = text_or_none(q.getColumn(8));
  r.site = text_or_none(q.getColumn(9));
  r.operation_date = text_or_none(q.getColumn(10));
  r.purchase_order = text_or_none(q.getColumn(11));
  r.payment_days = q.getColumn(12).getInt64();
  r.note = text_or_none(q.getColumn(13));
  r.deposit_mode = text_or_none(q.getColumn(14));
  r.deposit_value = integer_or_none(q.getColumn(15));
  // The moment of issue stays unset for a draft, whose column is NULL.
  if (auto at = integer_or_none(q.getColumn(16))) r.issued_at = from_millis(*at);
  r.issued_on = text_or_none(q.getColumn(17));
  r.due_on = text_or_none(q.getColumn(18));
  r.operation_nature = text_or_none(q.getColumn(19));
  const auto frozen = text_or_none(q.getColumn(20));
  r.cancelled_by = text_or_none(q.getColumn(21));
  r.has_pdf = q.getColumn(22).getInt() != 0;
  r.updated_at = from_millis(q.getColumn(23).getInt64());
  r.reminders_stopped = !q.getColumn(24).isNull();
  r.last_email = last_email_of(db, r.id);

  r.quote = reference(db, "quotes", quote_id);
  r.credited_invoice = reference(db, "invoices", credited_id);
  r.corrects_invoice = reference(db, "invoices", corrects_id);
  r.lines = read_lines(db, r.id);
  // The presence of the frozen copy, not the status, chooses the path. The figures are taken from
  // it as they are and no rate is looked up, so an issued invoice keeps its amounts when the
  // settings change.
  if (frozen) {
    const auto kept = FrozenInvoice::of(json::parse(*frozen));
    r.charges_vat = kept.charges_vat;
    r.vat_known = kept.vat_known;
    r.totals = kept.totals;
    r.works = kept.works;
    r.deductions = kept.deductions;
    r.deposit = kept.deposit;
    r.printed_client = kept.client;
    r.credit_notes = read_credit_notes(db, organization_id, r.id);
    // Credit note totals are stored positive and added up here; standing_of then subtracts the sum
    // from the invoice's total.
    for (const auto& c : r.credit_notes) r.credited_ttc_cents += c.total_ttc_cents;
    r.payments = read_payments(db, r.id);
    // A cancelled payment stays in the list but no longer counts as paid, so the balance rises
    // again by its amount.
    for (const auto& p : r.payments)
      if (!p.cancelled) r.paid_cents += p.amount_cents;
    r.reminders = read_reminders(db, r.id);
  } else {
    // Pricing comes before the natures are gathered because price_draft replaces the lines of a
    // deposit draft. Read earlier, the natures would be those of the stored lines, or none.
    price_draft(db, r, organization_date(db, organization_id, now));
    std::vector<std::string> natures;
    for (const auto& l : r.lines) natures.push_back(l.nature);
    // For a draft this replaces the value just read from the column, so the nature follows the
    // current lines.
    r.operation_nature = operation_nature_of(natures);
  }
  return r;
}

// The client is looked up as it stands now, or is null when the invoice has none, and is then
// combined with the block printed at issue. The two can differ once the client's record has been
// changed.
json invoice_client_json(Db& db, const InvoiceRecord& r) {
  json client = r.client_id ? find_client(db, r.organization_id, *r.client_id) : json(nullptr);
  return with_printed_block(std::move(client), r.printed_client);
}

// The caller should pass the same time as to load_invoice, so that a draft's figures and its
// blockers are worked out for the same day.
json invoice_json(Db& db, const InvoiceRecord& r, TimePoint now) {
  const auto today = organization_date(db, r.organization_id, now);
  // A draft has a null state, though standing_of names one for it. Only a draft has its issue
  // blockers and issue reminders computed; other invoices get empty lists. Those reminders are
  // distinct from paymentReminders, which are the ones read from the database.
  const bool draft = r.status == "BROUILLON";
  const auto standing = standing_of(r, today);
  json lines = json::array();
  for (const auto& l : r.lines) lines.push_back(line_json(r, l));
  json credit_notes = json::array();
  for (const auto& c : r.credit_notes)
    credit_notes.push_back(
        {{"id", c.id}, {"number", c.number}, {"issuedOn", c.issued_on}, {"totalTtcCents", c.total_ttc_cents}});
  // Optional fields are written as null, so a reader finds the same keys on every kind of invoice.
  // The works totals are given only when there are deductions, since without them they would say
  // nothing more than the totals.
  return {{"id", r.id},
          {"kind", r.kind},
          {"status", r.status},
          {"state", draft ? json(nullptr) : json(standing.state)},
          {"number", or_null(r.number)},
          {"client", invoice_client_json(db, r)},
          {"quote", ref_json(r.quote)},
          {"creditedInvoice", ref_json(r.credited_invoice)},
          {"correctsInvoice", ref_json(r.corrects_invoice)},
          {"site", or_null(r.site)},
          {"operationDate", or_null(r.operation_date)},
          {"purchaseOrder", or_null(r.purchase_order)},
          {"paymentDays", r.payment_days},
          {"note", or_null(r.note)},
          {"lines", lines},
          {"deposit", deposit_json(r.deposit)},
          {"deductions", deductions_json(r.deductions)},
          {"worksTotals", r.works && !r.deductions.empty() ? totals_json(*r.works) : json(nullptr)},
          {"chargesVat", r.charges_vat},
          {"vatKnown", r.vat_known},
          {"byRate", by_rate_json(r.totals.by_rate)},
          {"totalHtCents", r.totals.total_ht_cents},
          {"totalVatCents", r.totals.total_vat_cents},
          {"totalTtcCents", r.totals.total_ttc_cents},
          {"issuedOn", or_null(r.issued_on)},
          {"dueOn", or_null(r.due_on)},
          {"operationNature", or_null(r.operation_nature)},
          {"issueBlockers", draft ? issue_blockers(db, r, today) : std::vector<std::string>{}},
          {"reminders", draft ? issue_reminders(db, r, today) : std::vector<std::string>{}},
          {"creditedTtcCents", r.credited_ttc_cents},
          {"paidCents", standing.paid_cents},
          {"balanceCents", standing.balance_cents},
          {"payments", payments_json(r.payments)},
          {"creditNotes", credit_notes},
          {"hasPdf", r.has_pdf},
          {"lastEmail",
           r.last_email ? json{{"to", r.last_email->to}, {"at", format_instant(r.last_email->at)}} : json(nullptr)},
          {"einvoice", nullptr},
          {"paymentReminders", reminders_json(r.reminders)},
          {"remindersStopped", r.reminders_stopped},
          {"updatedAt", format_instant(r.updated_at)}};
}

}  // namespace pelmar
