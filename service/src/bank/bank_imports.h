#pragma once
// The owner's bank accounts and the statements imported into them. An operation is never taken
// twice: one already imported (same bank reference, or same day, amount and label) and one on a
// day another standing import of the account already covers are set aside, at the preview and
// again inside the import's transaction.
#include <nlohmann/json.hpp>
#include <string>

#include "bank/bank_input.h"
#include "service.h"

namespace pelmar {

class BankImports {
 public:
  explicit BankImports(Services& services) : s_(services) {}

  nlohmann::json accounts(const std::string& organization_id);
  nlohmann::json create_account(const std::string& organization_id, const AccountInput& input);
  // What the file reads to, with the columns given, else the account's, else those the header
  // proposes. Writes nothing.
  nlohmann::json preview(const std::string& organization_id, const PreviewInput& input);
  void import(const std::string& organization_id, const ImportInput& input);
  nlohmann::json imports(const std::string& organization_id);
  // LIGNES_POINTEES while an operation is matched, LIGNES_RELIEES while one is linked to an
  // expense, DEJA_RETIRE.
  void withdraw(const std::string& organization_id, const std::string& import_id);

 private:
  Services& s_;
};

}  // namespace pelmar
