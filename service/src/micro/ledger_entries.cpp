/*
 * Keeps the receipts book by adding rows to ledger_entries. Receipts, refunds and invoice payments
 * first get their base split into goods and services, then go through the same insert; a
 * cancellation goes there too, as a copy with its amounts negated. Reading goes through a shared
 * SELECT whose column order entry_of and add_opposite rely on. Because amounts are signed, plain
 * sums over the rows give net figures, which the refund ceiling here and the declared turnover
 * depend on.
 */
#include "micro/ledger_entries.h"

#include <algorithm>

#include "common/failure.h"
#include "common/ids.h"
#include "common/rounding.h"
#include "common/totals.h"
#include "common/value_rules.h"

namespace pelmar {

namespace {
using Wide = __int128;

// Goods and services add up to the base in all the splits built here, which lets a mixed company
// share out its turnover without losing a cent.
struct Split {
  std::int64_t base = 0, goods = 0, services = 0;
  std::optional<std::string> nature;  // set when all of it is of one nature
};

// Any nature other than BIEN counts as services.
Split all_of(std::int64_t base, const std::string& nature) {
  return {base, nature == "BIEN" ? base : 0, nature == "BIEN" ? 0 : base, nature};
}

// Amounts arrive already signed: negative for a refund or for the opposite of a receipt. The bind
// numbers follow the column list, so a new column must be added in both places.
void insert(Db& db, const std::string& id, const std::string& organization_id, const std::string& source,
            const std::string& date, std::int64_t amount, const std::string& method,
            const std::optional<std::string>& invoice_id, const std::optional<std::string>& payment_id,
            const std::optional<std::string>& client_label, const std::optional<std::string>& reference,
            const std::optional<std::int64_t>& vat_bp, const Split& split, const std::optional<std::string>& cancels_id,
            TimePoint now) {
  SQLite::Statement q(
      db,
      "INSERT INTO ledger_entries (id, organization_id, source, received_on, amount_cents, method, "
      "invoice_id, payment_id, nature, client_label, reference, vat_bp, base_cents, goods_cents, "
      "services_cents, cancels_id, created_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
  // Binding an index without a value stores NULL, which the joins and the NULL tests on these
  // columns need.
  const auto bind_text = [&q](int i, const std::optional<std::string>& v) {
    if (v) q.bind(i, *v);
    else q.bind(i);
  };
  q.bind(1, id);
  q.bind(2, organization_id);
  q.bind(3, source);
  q.bind(4, date);
  q.bind(5, amount);
  q.bind(6, method);
  bind_text(7, invoice_id);
  bind_text(8, payment_id);
  bind_text(9, split.nature);
  bind_text(10, client_label);
  bind_text(11, reference);
  if (vat_bp) q.bind(12, *vat_bp);
  else q.bind(12);
  q.bind(13, split.base);
  q.bind(14, split.goods);
  q.bind(15, split.services);
  bind_text(16, cancels_id);
  q.bind(17, to_millis(now));
  q.exec();
}

// An entry's invoice is looked up through its payment first, then through its own invoice_id, and
// the left joins keep receipts that have neither. Whether it is cancelled is not stored but
// derived from a row pointing at it. Columns are read by position, so new ones belong at the end;
// the last two are read by add_opposite alone.
constexpr const char* kSelect =
    "SELECT e.id, e.source, e.received_on, e.amount_cents, e.method, COALESCE(p.invoice_id, e.invoice_id), "
    "i.number, e.nature, e.client_label, e.reference, e.cancels_id, e.base_cents, e.goods_cents, e.services_cents, "
    "EXISTS (SELECT 1 FROM ledger_entries c WHERE c.cancels_id = e.id), e.payment_id, e.vat_bp "
    "FROM ledger_entries e LEFT JOIN invoice_payments p ON p.id = e.payment_id "
    "LEFT JOIN invoices i ON i.id = COALESCE(p.invoice_id, e.invoice_id) ";

std::optional<std::string> text(SQLite::Statement& q, int i) {
  return q.getColumn(i).isNull() ? std::nullopt : std::optional(q.getColumn(i).getString());
}

LedgerEntry entry_of(SQLite::Statement& q) {
  LedgerEntry e;
  e.id = q.getColumn(0).getString();
  e.source = q.getColumn(1).getString();
  e.date = q.getColumn(2).getString();
  e.amount_cents = q.getColumn(3).getInt64();
  e.method = q.getColumn(4).getString();
  e.invoice_id = text(q, 5);
  e.invoice_number = text(q, 6);
  e.nature = text(q, 7);
  e.client_label = text(q, 8);
  e.reference = text(q, 9);
  e.cancels_id = text(q, 10);
  e.base_cents = q.getColumn(11).getInt64();
  e.goods_cents = q.getColumn(12).getInt64();
  e.services_cents = q.getColumn(13).getInt64();
  e.cancelled = q.getColumn(14).getInt() != 0;
  return e;
}

// The opposite of an entry, on the same day so that its period's figures net out.
void add_opposite(Db& db, const std::string& organization_id, SQLite::Statement& original, TimePoint now) {
  // `original` must stand on a row of kSelect, and what is needed from it is copied out before the
  // insert.
  const auto e = entry_of(original);
  const auto payment_id = text(original, 15);
  std::optional<std::int64_t> vat_bp;
  if (!original.getColumn(16).isNull()) vat_bp = original.getColumn(16).getInt64();
  // The stored cents are negated rather than computed again, so both rows sum to exactly zero
  // whatever rounding made them. The source is kept too: refunded() filters on it and must see a
  // refund and its opposite together. The opposite of a payment carries the payment id alone, from
  // which kSelect finds the invoice.
  insert(db, new_id(), organization_id, e.source, e.date, -e.amount_cents, e.method,
         payment_id ? std::nullopt : e.invoice_id, payment_id, e.client_label, e.reference, vat_bp,
         {-e.base_cents, -e.goods_cents, -e.services_cents, e.nature}, e.id, now);
}

// What an invoice's refunds gave back so far, cancelled ones netted out (a positive amount).
std::int64_t refunded(Db& db, const std::string& organization_id, const std::string& invoice_id) {
  // Refunds are stored negative, so the sum is turned round: a refund of -5000 gives 5000, and 0
  // once its +5000 opposite is added. An aggregate yields one row even with no refund, and
  // COALESCE makes that 0.
  SQLite::Statement q(db,
                      "SELECT COALESCE(-SUM(amount_cents), 0) FROM ledger_entries "
                      "WHERE organization_id = ? AND invoice_id = ? AND source = 'REMBOURSEMENT'");
  q.bind(1, organization_id);
  q.bind(2, invoice_id);
  q.executeStep();
  return q.getColumn(0).getInt64();
}

// The base of a payment (the invoice's share without VAT) split as its lines' natures are.
Split payment_split(const InvoiceRecord& invoice, std::int64_t amount) {
  // The whole amount stays the base when the invoice's totals give no usable ratio or share_of
  // returns no number of cents.
  std::int64_t base = amount;
  const auto& t = invoice.totals;
  if (t.total_ttc_cents > 0 && t.total_ht_cents >= 0 && t.total_ht_cents <= t.total_ttc_cents) {
    // A payment of 6000 on an invoice of 10000 without VAT and 12000 with it has a base of 5000.
    const auto share = share_of(amount, t.total_ht_cents, t.total_ttc_cents);
    if (const auto* cents = std::get_if<std::int64_t>(&share)) base = *cents;
  }
  std::int64_t goods_ht = 0, all_ht = 0;
  for (const auto& line : invoice.lines) {
    all_ht += line.line_total_cents;
    if (line.nature == "BIEN") goods_ht += line.line_total_cents;
  }
  // Lines that sum to nothing give no proportion, so the nature of the invoice as a whole decides.
  if (all_ht <= 0) return all_of(base, invoice.operation_nature == std::string("BIENS") ? "BIEN" : "SERVICE");
  if (goods_ht == 0) return all_of(base, "SERVICE");
  if (goods_ht == all_ht) return all_of(base, "BIEN");
  // With 4000 of goods in lines worth 10000, a base of 5000 gives 2000 goods and 3000 services.
  // Services take the remainder instead of being rounded apart: a base of 1001 split in half gives
  // 501 and 500, not 501 twice.
  const std::int64_t goods = divided_half_up(Wide(base) * goods_ht, all_ht);
  return {base, goods, base - goods, std::nullopt};
}
}  // namespace

// Creation time and then rowid settle the order within a day. The date order is a contract:
// declaration_figures walks the result with one cursor.
std::vector<LedgerEntry> read_entries(Db& db, const std::string& organization_id, const std::string& from,
                                      const std::string& to) {
  SQLite::Statement q(db, std::string(kSelect) +
                              "WHERE e.organization_id = ? AND e.received_on BETWEEN ? AND ? "
                              "ORDER BY e.received_on, e.created_at, e.rowid");
  q.bind(1, organization_id);
  q.bind(2, from);
  q.bind(3, to);
  std::vector<LedgerEntry> out;
  while (q.executeStep()) out.push_back(entry_of(q));
  return out;
}

bool has_entries(Db& db, const std::string& organization_id, const std::string& from, const std::string& to) {
  SQLite::Statement q(db,
                      "SELECT 1 FROM ledger_entries WHERE organization_id = ? AND received_on BETWEEN ? AND ? LIMIT 1");
  q.bind(1, organization_id);
  q.bind(2, from);
  q.bind(3, to);
  return q.executeStep();
}

// All checks come before the insert, so a refused receipt leaves no row. The base takes out the
// VAT included in the amount: 12000 cents at 2000 basis points give 12000 * 10000 / 12000 = 10000.
std::string add_receipt(Db& db, const std::string& organization_id, const MicroFacts& facts, const ReceiptInput& in,
                        TimePoint now) {
  if (in.received_on > facts.today) throw conflict("DATE_FUTURE");
  // A company that charges VAT must give a rate, and one it has confirmed; one that does not may
  // give none.
  if (facts.charges_vat) {
    if (!in.vat_bp) throw conflict("TAUX_REQUIS");
    if (std::find(facts.vat_rates.begin(), facts.vat_rates.end(), *in.vat_bp) == facts.vat_rates.end())
      throw conflict("TAUX_NON_CONFIRME");
  } else if (in.vat_bp) {
    throw conflict("TAUX_INTERDIT");
  }
  const bool refund = in.kind == "REMBOURSEMENT";
  if (refund) {
    // The invoice id is read unchecked, so a refund must reach this point with one.
    const auto invoice = load_invoice(db, organization_id, *in.invoice_id, now);
    if (invoice.status != "EMISE" || invoice.kind == "AVOIR") throw conflict("PAS_UNE_FACTURE_EMISE");
    // Earlier refunds lower the ceiling: with 12000 paid and 5000 given back, 7000 passes and 7001
    // is refused.
    if (in.amount_cents > invoice.paid_cents - refunded(db, organization_id, invoice.id))
      throw conflict("REMBOURSEMENT_TROP_GRAND");
  }
  // The turnover counts what was received without the VAT it includes.
  const std::int64_t base =
      in.vat_bp ? divided_half_up(Wide(in.amount_cents) * 10'000, 10'000 + *in.vat_bp) : in.amount_cents;
  // The sign is applied after rounding, so a refund has the same base in cents as a receipt of
  // that amount.
  const std::int64_t sign = refund ? -1 : 1;
  auto id = new_id();
  insert(db, id, organization_id, in.kind, in.received_on, sign * in.amount_cents, in.method, in.invoice_id,
         std::nullopt, in.client_label, in.reference, in.vat_bp, all_of(sign * base, in.nature), std::nullopt, now);
  return id;
}

void cancel_entry(Db& db, const std::string& organization_id, const std::string& entry_id, TimePoint now) {
  // A malformed id gets the same answer as an unknown one, as does an entry of another
  // organisation, which the query below filters out.
  if (!is_uuid(entry_id)) throw not_found();
  SQLite::Statement q(db, std::string(kSelect) + "WHERE e.id = ? AND e.organization_id = ?");
  q.bind(1, entry_id);
  q.bind(2, organization_id);
  if (!q.executeStep()) throw not_found();
  const auto e = entry_of(q);
  // Tested first because cancellable() is also false for a cancelled entry, and the more general
  // error would hide this one.
  if (e.cancelled) throw conflict("DEJA_ANNULEE");
  if (!e.cancellable()) throw conflict("ECRITURE_NON_ANNULABLE");
  add_opposite(db, organization_id, q, now);
}

// The client's printed name is copied into the entry as text. No VAT rate is stored, as the base
// comes from the invoice's totals.
void enter_payment(Db& db, const InvoiceRecord& invoice, const std::string& payment_id, const PaymentInput& payment,
                   TimePoint now) {
  const auto client = printed_name(invoice.printed_client);
  insert(db, new_id(), invoice.organization_id, "PAIEMENT", payment.paid_on, payment.amount_cents, payment.method,
         invoice.id, payment_id, client, std::nullopt, std::nullopt, payment_split(invoice, payment.amount_cents),
         std::nullopt, now);
}

void enter_earlier_payments(Db& db, TimePoint now) {
  struct Earlier {
    std::string id, organization_id, invoice_id;
    PaymentInput payment;
  };
  // The rows are gathered before any insert, because the query tests ledger_entries, the very
  // table enter_payment writes to. Running this again adds nothing for payments that already have
  // an entry.
  std::vector<Earlier> earlier;
  SQLite::Statement q(
      db,
      "SELECT p.id, p.organization_id, p.invoice_id, p.paid_on, p.method, p.amount_cents "
      "FROM invoice_payments p WHERE p.cancelled_at IS NULL "
      "AND NOT EXISTS (SELECT 1 FROM ledger_entries e WHERE e.payment_id = p.id) ORDER BY p.created_at");
  while (q.executeStep())
    earlier.push_back({q.getColumn(0).getString(),
                       q.getColumn(1).getString(),
                       q.getColumn(2).getString(),
                       {q.getColumn(3).getString(), q.getColumn(4).getString(), q.getColumn(5).getInt64()}});
  for (const auto& e : earlier)
    enter_payment(db, load_invoice(db, e.organization_id, e.invoice_id, now), e.id, e.payment, now);
}

void leave_payment(Db& db, const InvoiceRecord& invoice, const std::string& payment_id, TimePoint now) {
  // The refund ceiling rests on what was paid, so a standing refund has to be cancelled before a
  // payment is withdrawn.
  if (refunded(db, invoice.organization_id, invoice.id) > 0) throw conflict("REMBOURSEMENT_A_ANNULER");
  // Both conditions pick the original entry while it still stands, so a payment already taken back
  // finds no row and gets no second opposite.
  SQLite::Statement q(db, std::string(kSelect) +
                              "WHERE e.payment_id = ? AND e.organization_id = ? AND e.cancels_id IS NULL "
                              "AND NOT EXISTS (SELECT 1 FROM ledger_entries c WHERE c.cancels_id = e.id)");
  q.bind(1, payment_id);
  q.bind(2, invoice.organization_id);
  // A payment noted before the book existed has no entry to take back.
  if (q.executeStep()) add_opposite(db, invoice.organization_id, q, now);
}

}  // namespace pelmar
