#pragma once
// The receipts book of one year as a file: a PDF headed by the company's identity, one row per entry
// and the month and quarter totals; or a spreadsheet of the same rows.
#include <string>
#include <vector>

#include "micro/ledger_entries.h"
#include "store/store.h"

namespace pelmar {

std::string ledger_pdf(Db& db, const std::string& organization_id, int year, const std::vector<LedgerEntry>& entries);
std::string ledger_csv(const std::vector<LedgerEntry>& entries);

}  // namespace pelmar
