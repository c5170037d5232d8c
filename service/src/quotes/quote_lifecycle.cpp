/*
 * Carries a signed quote to accepted, refused or replaced, and an accepted one to cancelled. Each
 * transition reads the clock once, then loads the quote, checks its status and makes its changes
 * inside a single store write, so status, stock and copies change together. The status check comes
 * before the first change and throws a conflict when the transition is not allowed. The loaded
 * quote is a snapshot that set_status does not refresh, hence the second load before a record is
 * returned.
 */
#include "quotes/quote_lifecycle.h"

#include <algorithm>

#include "common/failure.h"
#include "common/ids.h"
#include "quotes/quote_invoicing.h"
#include "quotes/quote_lifecycle_stock.h"
#include "quotes/quotes.h"

namespace pelmar {

namespace {
using nlohmann::json;

// Keeps updated_at strictly increasing even if the clock stands still or goes back: with 5000
// stored and a clock at 4990, the new stamp is 5001. The allowed transitions are checked by the
// callers, not here.
void set_status(Db& db, const QuoteRecord& quote, const char* status, TimePoint now) {
  SQLite::Statement q(db, "UPDATE quotes SET status = ?, updated_at = ? WHERE id = ? AND organization_id = ?");
  q.bind(1, status);
  q.bind(2, std::max(to_millis(now), to_millis(quote.updated_at) + 1));
  q.bind(3, quote.id);
  q.bind(4, quote.organization_id);
  q.exec();
}

// A deposit counts once it is asked for, until a credit note cancels it.
bool has_invoice_or_active_deposit(const json& record) {
  // A missing invoice key counts the same as null.
  if (!record.value("invoice", json()).is_null()) return true;
  for (const auto& d : record.value("deposits", json::array())) {
    // A deposit without a state reads as an empty string and counts as active, so in doubt the
    // cancellation is refused.
    const auto state = d.value("state", std::string());
    if (state != "BROUILLON" && state != "ANNULEE_PAR_AVOIR") return true;
  }
  return false;
}
}  // namespace

QuoteLifecycle::QuoteLifecycle(Services& services, AcceptanceFolder folder)
    : s_(services), folder_(std::move(folder)) {}

json QuoteLifecycle::accept(const std::string& organization_id, const std::string& user_id,
                            const std::string& quote_id) {
  const auto now = s_.clock.now();
  return s_.store.write([&](Db& db) {
    const auto quote = load_quote(db, organization_id, quote_id);
    // Without a folder function the answer simply carries a null folderId.
    const auto folder = [&](bool may_open) { return folder_ ? folder_(db, quote, may_open, now) : std::nullopt; };
    // Accepting twice (a retry after a lost answer, a second device) is not an error.
    if (quote.status == "ACCEPTE") return acceptance_json(true, recorded_reservations(db, quote.id), folder(false));
    if (quote.status != "SIGNE") throw conflict("STATUT_INCOMPATIBLE");
    // Reserving can throw STOCK_HORS_BORNES, in which case the status is never set.
    auto reservations = reserve_quote_stock(db, quote, user_id, now);
    set_status(db, quote, "ACCEPTE", now);
    // The row is already ACCEPTE when the folder function runs, while the quote passed to it still
    // says SIGNE.
    return acceptance_json(false, reservations, folder(true));
  });
}

json QuoteLifecycle::refuse(const std::string& organization_id, const std::string& quote_id) {
  const auto now = s_.clock.now();
  return s_.store.write([&](Db& db) {
    const auto quote = load_quote(db, organization_id, quote_id);
    // Stock is reserved on acceptance only, so a quote still at SIGNE has none to release.
    if (quote.status != "SIGNE") throw conflict("STATUT_INCOMPATIBLE");
    set_status(db, quote, "REFUSE", now);
    return quote_json(db, load_quote(db, organization_id, quote_id), now);
  });
}

json QuoteLifecycle::cancel(const std::string& organization_id, const std::string& user_id,
                            const std::string& quote_id) {
  const auto now = s_.clock.now();
  return s_.store.write([&](Db& db) {
    const auto quote = load_quote(db, organization_id, quote_id);
    if (quote.status != "ACCEPTE") throw conflict("STATUT_INCOMPATIBLE");
    // Once invoiced, the way back is a credit note on the invoice.
    if (has_invoice_or_active_deposit(quote_json(db, quote, now))) throw conflict("FACTURE_EXISTE");
    // Also deletes the quote's reservation rows, so this step must not be left out or run after
    // something that needs them.
    release_quote_stock(db, quote, user_id, now);
    // A deposit asked for but not issued carries no number: it goes with the quote.
    if (const auto* invoicing = quote_invoicing()) invoicing->discard_deposit_drafts(db, organization_id, quote.id);
    set_status(db, quote, "ANNULE", now);
    return quote_json(db, load_quote(db, organization_id, quote_id), now);
  });
}

json QuoteLifecycle::correct(const std::string& organization_id, const std::string& quote_id) {
  const auto now = s_.clock.now();
  return s_.store.write([&](Db& db) {
    const auto quote = load_quote(db, organization_id, quote_id);
    if (quote.status != "SIGNE") throw conflict("STATUT_INCOMPATIBLE");
    const auto copy_id = new_id();
    const auto stamp = to_millis(now);
    // The placeholders are, in order, the copy's id, its edited, updated and created stamps, then
    // the source quote and organisation. Columns missing from the list take their defaults, so a
    // new column that a correction should keep must be added to both the INSERT and the SELECT.
    SQLite::Statement q(db,
                        "INSERT INTO quotes (id, organization_id, status, client_id, site, note, validity_days, "
                        "deposit_bp, correction_of, edited_at, updated_at, created_at) "
                        "SELECT ?, organization_id, 'BROUILLON', client_id, site, note, validity_days, deposit_bp, id, "
                        "?, ?, ? FROM quotes WHERE id = ? AND organization_id = ?");
    SQLite::bind(q, copy_id, stamp, stamp, stamp, quote.id, organization_id);
    q.exec();
    // The copy's rates follow the territory again until it is signed.
    SQLite::Statement lines(db,
                            "INSERT INTO quote_lines (quote_id, position, catalog_item_id, label, unit, qty_milli, "
                            "unit_price_cents, vat_category, vat_bp) SELECT ?, position, catalog_item_id, label, unit, "
                            "qty_milli, unit_price_cents, vat_category, NULL FROM quote_lines WHERE quote_id = ?");
    lines.bind(1, copy_id);
    lines.bind(2, quote.id);
    lines.exec();
    set_status(db, quote, "REMPLACE", now);
    // The two quotes point at each other: the copy through correction_of, the original through
    // replaced_by_quote_id.
    SQLite::Statement link(db, "UPDATE quotes SET replaced_by_quote_id = ? WHERE id = ?");
    link.bind(1, copy_id);
    link.bind(2, quote.id);
    link.exec();
    return quote_json(db, load_quote(db, organization_id, copy_id), now);
  });
}

}  // namespace pelmar
