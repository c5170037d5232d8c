#pragma once
// The stock an invoice moves: its articles leave when it is issued (from what its quote reserved
// first, SORTIE_RESERVEE, the rest SORTIE_DIRECTE), and a credit note brings back what the owner
// says came back (RETOUR_CLIENT). Each move is a movement of the article, like any other.
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "common/clock.h"
#include "invoices/invoice_record.h"

namespace pelmar {

// Inside the issuing transaction; the ids of the lines that moved stock. STOCK_HORS_BORNES when a
// move would go past the stock bounds.
std::set<std::string> take_invoice_stock(Db& db, const InvoiceRecord& invoice, const std::string& user_id,
                                         TimePoint now);

struct ReturnedArticle {
  std::string item_id;
  std::int64_t qty_milli = 0;
};
// Inside the credit note's transaction; `number` is the credit note's.
void return_to_stock(Db& db, const std::string& organization_id, const std::vector<ReturnedArticle>& returned,
                     const std::string& number, const std::string& user_id, TimePoint now);

}  // namespace pelmar
