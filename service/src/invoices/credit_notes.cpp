/*
 * Issues credit notes on invoices, alone or together with a new draft copied from the invoice. In
 * both cases take_back does the work within one store write: it refuses what cannot be credited,
 * settles the quantities, takes a number, computes the amounts, inserts the credit note, returns
 * articles to stock and updates the invoice. The PDF and the reminders come after that write, and
 * the answer is then read back from the store.
 */
#include "invoices/credit_notes.h"

#include <map>

#include "common/failure.h"
#include "common/ids.h"
#include "common/log.h"
#include "invoices/credit_arithmetic.h"
#include "invoices/invoice_frozen.h"
#include "invoices/invoice_pdf_store.h"
#include "invoices/invoice_pricing.h"
#include "invoices/invoice_record.h"
#include "invoices/invoice_rows.h"
#include "invoices/invoice_stock.h"
#include "invoices/payment_reminders.h"
#include "numbering/document_numbers.h"

namespace pelmar {

namespace {
using nlohmann::json;

// A deposit deducted by a balance invoice that stands must stay: that invoice is taken back first.
bool deducted_by_balance(Db& db, const InvoiceRecord& deposit) {
  if (!deposit.quote) return false;
  // Deposit and balance are linked through their quote. A balance that was itself fully credited
  // has `cancelled_by` set and is passed over, which frees the deposit to be credited.
  SQLite::Statement q(db,
                      "SELECT frozen FROM invoices WHERE quote_id = ? AND organization_id = ? AND kind = 'FACTURE' "
                      "AND status = 'EMISE' AND cancelled_by IS NULL");
  q.bind(1, deposit.quote->id);
  q.bind(2, deposit.organization_id);
  while (q.executeStep()) {
    const auto balance = json::parse(q.getColumn(0).getString());
    for (const auto& d : balance.at("deductions"))
      if (d.at("invoiceId") == deposit.id) return true;
  }
  return false;
}

// What one credit note takes, both vectors running parallel to the invoice's lines. A quantity of
// 0 keeps the line out of the credit note.
struct Taken {
  std::vector<std::int64_t> qty;  // by line of the invoice
  std::vector<bool> back;
};

Taken what_is_taken(const InvoiceRecord& invoice, const CreditNoteInput& in) {
  Taken t{std::vector<std::int64_t>(invoice.lines.size(), 0), std::vector<bool>(invoice.lines.size(), false)};
  bool anything_left = false;
  // Tested before the mode is looked at, so an exhausted invoice gets the same refusal for TOUT as
  // for chosen lines. A line without a creditable quantity counts as 0.
  for (const auto& l : invoice.lines) anything_left = anything_left || l.creditable_qty_milli.value_or(0) > 0;
  if (!anything_left) throw conflict("RIEN_A_CREDITER");
  if (in.mode == "TOUT") {
    for (size_t i = 0; i < invoice.lines.size(); ++i) {
      // Takes what remains, not what was invoiced: a line of 5000 with 2000 already credited gives
      // 3000.
      t.qty[i] = invoice.lines[i].creditable_qty_milli.value_or(0);
      t.back[i] = in.back_to_stock && invoice.lines[i].stocked;
    }
    return t;
  }
  // Entries name lines by id, in any order, so the index leads back to the position that `Taken`
  // uses. An error names the entry's place in the request instead: an unknown third entry is
  // reported as lines.2.lineId.
  std::map<std::string, size_t> index;
  for (size_t i = 0; i < invoice.lines.size(); ++i) index[invoice.lines[i].id] = i;
  for (size_t n = 0; n < in.lines.size(); ++n) {
    const auto& entry = in.lines[n];
    auto it = index.find(entry.line_id);
    if (it == index.end())
      throw invalid_field("lines." + std::to_string(n) + ".lineId", "ligne inconnue sur cette facture");
    const auto& line = invoice.lines[it->second];
    if (entry.qty_milli > line.creditable_qty_milli.value_or(0)) throw conflict("QUANTITE_TROP_GRANDE");
    t.qty[it->second] = entry.qty_milli;
    // Only what left the stock can come back to it.
    t.back[it->second] = entry.back_to_stock && line.stocked;
  }
  return t;
}

void insert_credit_lines(Db& db, const std::string& credit_id, const InvoiceRecord& invoice, const Taken& taken,
                         const CreditSlice& slice) {
  SQLite::Statement q(db,
                      "INSERT INTO invoice_lines (id, invoice_id, position, catalog_item_id, credited_line_id, label, "
                      "unit, qty_milli, unit_price_cents, vat_category, nature, back_to_stock, vat_bp, "
                      "line_total_cents, stocked) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
  std::int64_t position = 0;
  for (size_t i = 0; i < invoice.lines.size(); ++i) {
    // Skipped lines use up no position: crediting the first and fourth lines of an invoice gives
    // positions 0 and 1.
    if (taken.qty[i] == 0) continue;
    const auto& l = invoice.lines[i];
    q.bind(1, new_id());
    q.bind(2, credit_id);
    q.bind(3, position++);
    bind_optional(q, 4, l.catalog_item_id);
    // Ties the credited quantity to the invoice line it comes off.
    q.bind(5, l.id);
    q.bind(6, l.label);
    q.bind(7, l.unit);
    q.bind(8, taken.qty[i]);
    q.bind(9, l.unit_price_cents);
    q.bind(10, l.vat_category);
    q.bind(11, l.nature);
    q.bind(12, taken.back[i] ? 1 : 0);
    bind_optional(q, 13, l.vat_bp);
    q.bind(14, slice.line_totals_cents[i]);
    // `stocked` is not copied from the invoice: on a credit note it is set only for a line whose
    // goods come back.
    q.bind(15, taken.back[i] ? 1 : 0);
    q.exec();
    // SQLite keeps bound values across a reset, so each parameter must be bound again on every
    // pass, or a line would inherit a value from the one before.
    q.reset();
  }
}

// Inside the caller's transaction: the credit note's id.
std::string take_back(Db& db, const Clock& clock, const InvoiceRecord& invoice, const CreditNoteInput& in,
                      const std::string& user_id) {
  // Drafts have nothing to take back, and a credit note cannot itself be credited.
  if (invoice.status != "EMISE" || invoice.kind == "AVOIR") throw conflict("PAS_UNE_FACTURE_EMISE");
  if (invoice.kind == "ACOMPTE") {
    // A deposit is asked as a whole and taken back as a whole.
    if (in.mode == "LIGNES") throw conflict("AVOIR_TOTAL_SEULEMENT");
    if (deducted_by_balance(db, invoice)) throw conflict("ACOMPTE_DEJA_DEDUIT");
  }
  const auto taken = what_is_taken(invoice, in);
  // Comes after the refusals above, so none of them uses up a number. The instant returned with
  // the number then dates the credit note, the stock return and the change to the invoice.
  const auto numbered = take_number(db, clock, invoice.organization_id, kCreditNoteSeries);

  const bool rated = invoice.charges_vat && invoice.vat_known;
  std::vector<CreditableLine> lines;
  bool everything = true;
  std::vector<std::string> natures;
  for (size_t i = 0; i < invoice.lines.size(); ++i) {
    const auto& l = invoice.lines[i];
    // Earlier credits are deduced from what is left: 5000 invoiced with 3000 still creditable
    // means 2000 already credited.
    const auto credited = l.qty_milli - l.creditable_qty_milli.value_or(0);
    lines.push_back({l.qty_milli, l.unit_price_cents, l.vat_bp.value_or(0), credited, taken.qty[i]});
    // Stays true only if this credit note completes every line, counting earlier ones: 2000
    // credited before and 3000 now complete a line of 5000. One line left short makes the credit
    // partial.
    everything = everything && credited + taken.qty[i] == l.qty_milli;
    if (taken.qty[i] > 0) natures.push_back(l.nature);
  }
  const auto slice =
      credit_slice(lines, arithmetic_rows(invoice.totals, invoice.charges_vat, invoice.vat_known), rated);
  // Rates from which nothing is taken are left out, so they do not appear in the credit note's
  // totals.
  std::vector<RateRow> rows;
  for (const auto& r : slice.rows)
    if (r.base_cents != 0 || r.vat_cents != 0) rows.push_back(r);
  // Holds only what the totals and the frozen copy are made from; the other columns are bound
  // straight from the invoice below.
  InvoiceRecord credit;
  credit.kind = "AVOIR";
  credit.charges_vat = invoice.charges_vat;
  credit.vat_known = invoice.vat_known;
  credit.totals = totals_of_rows(rows, invoice.charges_vat, invoice.vat_known);

  auto id = new_id();
  const auto stamp = to_millis(numbered.at);
  SQLite::Statement q(
      db,
      "INSERT INTO invoices (id, organization_id, kind, status, number, client_id, quote_id, "
      "credited_invoice_id, site, operation_date, purchase_order, payment_days, note, issued_at, "
      "issued_on, operation_nature, total_ht_cents, total_vat_cents, total_ttc_cents, frozen, "
      "printed_client_name, updated_at, created_at) VALUES (?, ?, 'AVOIR', 'EMISE', ?, ?, ?, ?, ?, ?, ?, "
      "0, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
  q.bind(1, id);
  q.bind(2, invoice.organization_id);
  q.bind(3, numbered.number);
  bind_optional(q, 4, invoice.client_id);
  bind_optional(q, 5, invoice.quote ? std::optional<std::string>(invoice.quote->id) : std::nullopt);
  q.bind(6, invoice.id);
  bind_optional(q, 7, invoice.site);
  bind_optional(q, 8, invoice.operation_date);
  bind_optional(q, 9, invoice.purchase_order);
  bind_optional(q, 10, in.reason);
  q.bind(11, stamp);
  q.bind(12, numbered.date);
  bind_optional(q, 13, operation_nature_of(natures));
  // Only the natures of the lines taken back count, which may be fewer than those of the invoice.
  q.bind(14, credit.totals.total_ht_cents);
  q.bind(15, credit.totals.total_vat_cents);
  // Stored as a positive amount: the kind AVOIR is what tells readers to subtract it, as
  // client_invoiced does.
  q.bind(16, credit.totals.total_ttc_cents);
  // The credit note prints the client as the invoice it takes back printed it.
  q.bind(17, FrozenInvoice::of(credit, invoice.printed_client).to_json().dump());
  bind_optional(q, 18, printed_name(invoice.printed_client));
  q.bind(19, stamp);
  q.bind(20, stamp);
  q.exec();
  insert_credit_lines(db, id, invoice, taken, slice);

  // A line typed by hand has no catalogue item, so there is no article to return even if it is
  // marked as coming back.
  std::vector<ReturnedArticle> returned;
  for (size_t i = 0; i < invoice.lines.size(); ++i)
    if (taken.back[i] && invoice.lines[i].catalog_item_id)
      returned.push_back({*invoice.lines[i].catalog_item_id, taken.qty[i]});
  return_to_stock(db, invoice.organization_id, returned, numbered.number, user_id, numbered.at);

  // The invoice's balance changed, and with everything taken back it is cancelled.
  SQLite::Statement u(db, "UPDATE invoices SET cancelled_by = coalesce(?, cancelled_by), updated_at = ? WHERE id = ?");
  // Binding null for a partial credit makes the coalesce keep the stored `cancelled_by`.
  if (everything) u.bind(1, id);
  else u.bind(1);
  u.bind(2, next_invoice_stamp(numbered.at, invoice.updated_at));
  u.bind(3, invoice.id);
  u.exec();
  // Loads the credit note from the rows just written, so it has to follow the inserts.
  keep_invoice_print(db, load_invoice(db, invoice.organization_id, id, numbered.at));
  return id;
}
}  // namespace

CreditNotes::CreditNotes(Services& services, std::shared_ptr<PaymentReminders> reminders)
    : s_(services), reminders_(std::move(reminders)) {}

// Runs once the write is over. Swallowing the exception lets the caller go on to the reminders and
// the answer, which a missing file must not prevent.
void CreditNotes::render(const std::string& organization_id, const std::string& credit_note_id) {
  // The credit note stands whatever happens here: a file not made now is made at its first reading.
  try {
    InvoicePdfs(s_).get(organization_id, credit_note_id);
  } catch (const std::exception& e) {
    log_line(std::string("credit note: its PDF is left for its first reading: ") + e.what());
  }
}

json CreditNotes::credit(const std::string& organization_id, const std::string& user_id, const std::string& invoice_id,
                         const CreditNoteInput& input) {
  const auto now = s_.clock.now();
  // The invoice is loaded inside the write, so the quantities checked are read in the transaction
  // that records the credit.
  const auto id = s_.store.write([&](Db& db) {
    return take_back(db, s_.clock, load_invoice(db, organization_id, invoice_id, now), input, user_id);
  });
  render(organization_id, id);
  // Given the invoice's id, not the credit note's, since it is the invoice whose balance changed.
  reminders_->after_change(organization_id, invoice_id);
  // `now` was read before the credit note was issued, so the answer uses a fresh time.
  const auto later = s_.clock.now();
  return s_.store.read([&](Db& db) { return invoice_json(db, load_invoice(db, organization_id, id, later), later); });
}

json CreditNotes::correct(const std::string& organization_id, const std::string& user_id,
                          const std::string& invoice_id) {
  const auto now = s_.clock.now();
  // Both ids are needed after the write: the credit note's for its PDF, the copy's for the answer.
  struct Made {
    std::string credit_note_id, copy_id;
  };
  // Credit note and draft share one write, so a failure while copying does not leave the invoice
  // taken back without its replacement.
  const auto made = s_.store.write([&](Db& db) {
    const auto invoice = load_invoice(db, organization_id, invoice_id, now);
    CreditNoteInput everything;
    // Takes what is left, so a partly credited invoice can still be corrected, while a fully
    // credited one is refused by take_back.
    everything.mode = "TOUT";
    const auto credit_note_id = take_back(db, s_.clock, invoice, everything, user_id);
    NewDraft d;
    d.kind = invoice.kind;
    d.client_id = invoice.client_id;
    d.quote_id = invoice.quote ? std::optional<std::string>(invoice.quote->id) : std::nullopt;
    d.corrects_invoice_id = invoice.id;
    d.site = invoice.site;
    d.operation_date = invoice.operation_date;
    d.purchase_order = invoice.purchase_order;
    d.payment_days = invoice.payment_days;
    d.note = invoice.note;
    d.deposit_mode = invoice.deposit ? std::optional<std::string>(invoice.deposit->mode) : std::nullopt;
    d.deposit_value = invoice.deposit ? invoice.deposit->value : std::nullopt;
    const auto copy_id = insert_draft(db, organization_id, d, to_millis(s_.clock.now()));
    if (invoice.kind == "FACTURE") {
      std::vector<InvoiceLineInput> lines;
      // The copy starts from the full invoiced quantities, whatever was credited earlier: for a
      // line of 5000 with 2000 credited, the credit note takes 3000 and the draft asks 5000.
      for (const auto& l : invoice.lines)
        lines.push_back(
            {{l.catalog_item_id, l.label, l.unit, l.qty_milli, l.unit_price_cents, l.vat_category}, l.nature});
      write_draft_lines(db, copy_id, lines);
    } else {
      // Only a deposit gets here, as take_back refuses credit notes. It gets no lines: its total
      // is worked out by loading the draft just inserted, then stored on it.
      set_deposit_total(db, copy_id, load_invoice(db, organization_id, copy_id, now).totals.total_ttc_cents);
    }
    return Made{credit_note_id, copy_id};
  });
  render(organization_id, made.credit_note_id);
  reminders_->after_change(organization_id, invoice_id);
  const auto later = s_.clock.now();
  return s_.store.read(
      [&](Db& db) { return invoice_json(db, load_invoice(db, organization_id, made.copy_id, later), later); });
}

}  // namespace pelmar
