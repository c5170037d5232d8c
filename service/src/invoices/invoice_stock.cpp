/*
 * Turns the lines of an invoice or a credit note into stock movements, one total per article. Both
 * directions first add up the quantities by catalogue item, then read the article's physical
 * stock, check the whole move against the bounds and record it. Items that are not articles are
 * passed over. A refusal is thrown midway, when earlier articles may already have moved, so the
 * caller's transaction has to undo them.
 */
#include "invoices/invoice_stock.h"

#include <map>

#include "catalog/stock.h"
#include "common/failure.h"
#include "quotes/quote_lifecycle_stock.h"

namespace pelmar {

namespace {

// The article's physical stock when it is one; none for a service or an unknown item.
std::optional<std::int64_t> physical_of_article(Db& db, const std::string& organization_id,
                                                const std::string& item_id) {
  SQLite::Statement q(db, "SELECT kind, physical_milli FROM catalog_items WHERE id = ? AND organization_id = ?");
  q.bind(1, item_id);
  q.bind(2, organization_id);
  // The column is read only once a row is found; an item of another organisation counts as
  // unknown.
  if (!q.executeStep() || q.getColumn(0).getString() != "ARTICLE") return std::nullopt;
  return q.getColumn(1).getInt64();
}

void mark_stocked(Db& db, const std::set<std::string>& line_ids) {
  SQLite::Statement q(db, "UPDATE invoice_lines SET stocked = 1 WHERE id = ?");
  for (const auto& id : line_ids) {
    q.bind(1, id);
    q.exec();
    q.reset();
  }
}
}  // namespace

std::set<std::string> take_invoice_stock(Db& db, const InvoiceRecord& invoice, const std::string& user_id,
                                         TimePoint now) {
  // One exit per article, its lines added up, in the order of its first line.
  std::vector<std::string> order;
  // Lines for A 2000, B 1000 and A 3000 give the order A, B, with 5000 wanted for A and both its
  // line ids kept together.
  std::map<std::string, std::int64_t> wanted;
  std::map<std::string, std::vector<std::string>> lines_of;
  for (const auto& l : invoice.lines) {
    if (!l.catalog_item_id) continue;
    if (!wanted.count(*l.catalog_item_id)) order.push_back(*l.catalog_item_id);
    wanted[*l.catalog_item_id] += l.qty_milli;
    lines_of[*l.catalog_item_id].push_back(l.id);
  }
  const std::string note = "Facture " + invoice.number.value_or("");
  std::set<std::string> stocked;
  for (const auto& item_id : order) {
    const auto physical = physical_of_article(db, invoice.organization_id, item_id);
    if (!physical) continue;  // services hold no stock
    const std::int64_t qty = wanted[item_id];
    // The bounds are checked once on the full quantity, before it is split between reserved and
    // direct exits.
    if (!physical_move_allowed(*physical, -qty)) throw conflict("STOCK_HORS_BORNES");
    // Without a quote there is no reservation to draw on, so everything leaves as a direct exit.
    const std::int64_t reserved =
        invoice.quote ? take_reserved(db, invoice.organization_id, invoice.quote->id, item_id, qty) : 0;
    // With 5000 wanted and 4000 reserved, 4000 leaves as SORTIE_RESERVEE and 1000 as
    // SORTIE_DIRECTE; when one part is 0, its movement is not recorded.
    if (reserved > 0)
      record_stock_move(db, {invoice.organization_id, item_id, "SORTIE_RESERVEE", -reserved, -reserved, note, user_id},
                        now);
    if (qty > reserved)
      record_stock_move(db, {invoice.organization_id, item_id, "SORTIE_DIRECTE", -(qty - reserved), 0, note, user_id},
                        now);
    stocked.insert(lines_of[item_id].begin(), lines_of[item_id].end());
  }
  // The flag is kept on the rows and the same ids are returned, because the record in hand is
  // const and does not show the change.
  mark_stocked(db, stocked);
  return stocked;
}

void return_to_stock(Db& db, const std::string& organization_id, const std::vector<ReturnedArticle>& returned,
                     const std::string& number, const std::string& user_id, TimePoint now) {
  std::vector<std::string> order;
  std::map<std::string, std::int64_t> back;
  // Several returns of one article become a single movement: 1000 and 500 are recorded as 1500.
  for (const auto& r : returned) {
    if (!back.count(r.item_id)) order.push_back(r.item_id);
    back[r.item_id] += r.qty_milli;
  }
  for (const auto& item_id : order) {
    const auto physical = physical_of_article(db, organization_id, item_id);
    if (!physical) continue;
    // The sign is positive here, so this tests the stock after the return rather than after an
    // exit.
    if (!physical_move_allowed(*physical, back[item_id])) throw conflict("STOCK_HORS_BORNES");
    record_stock_move(db, {organization_id, item_id, "RETOUR_CLIENT", back[item_id], 0, "Avoir " + number, user_id},
                      now);
  }
}

}  // namespace pelmar
