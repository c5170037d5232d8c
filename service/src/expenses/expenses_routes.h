#pragma once
#include <memory>

#include "expenses/expenses.h"
#include "http/api.h"

namespace pelmar {

// The month's expenses, typed expenses, classifications and links (owner routes), and their
// spreadsheet.
void add_expense_routes(Api& api, std::shared_ptr<Expenses> expenses);

}  // namespace pelmar
