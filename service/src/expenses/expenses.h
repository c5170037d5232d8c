#pragma once
// What the company spends, month by month: money going out of the imported bank operations and
// the expenses typed by hand, each classified once. A bank operation linked to the expense it pays
// is shown and counted through that expense only, so a payment is never counted twice; an
// operation already matched in the bank as contributions or VAT is set aside (AUTO).
#include <nlohmann/json.hpp>
#include <string>

#include "expenses/expense_input.h"
#include "service.h"

namespace pelmar {

class Expenses {
 public:
  explicit Expenses(Services& services) : s_(services) {}

  // ExpensesPage of a calendar month or quarter (400 otherwise).
  nlohmann::json page(const std::string& organization_id, const std::string& from, const std::string& to);
  nlohmann::json add_entry(const std::string& organization_id, const ExpenseEntry& entry);
  // RELIEE while linked to a bank operation.
  void delete_entry(const std::string& organization_id, const std::string& id);
  void classify(const std::string& organization_id, const std::string& source, const std::string& id,
                const ExpenseClassification& classification);
  void link(const std::string& organization_id, const ExpenseLinkInput& link);
  void unlink(const std::string& organization_id, const std::string& bank_line_id);

 private:
  Services& s_;
};

}  // namespace pelmar
