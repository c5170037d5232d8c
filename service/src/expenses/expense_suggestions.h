#pragma once
// What a row probably is: the supplier's last category (safe when its last two agree), else a
// category read from words of the label (never safe).
#include <optional>
#include <string>
#include <vector>

namespace pelmar {

struct ExpenseSuggestion {
  std::string category;
  std::optional<std::string> not_reason;
  std::string by;  // FOURNISSEUR or MOTS
  bool safe = false;
};

// The supplier a row is paid to, as one key: upper case, without the bank's words (CB, PRLV,
// SEPA, VIR…) nor anything holding a digit, so that "CB STATION DU PONT 08/10" and
// "CB STATION DU PONT 19/11" are one supplier.
std::string supplier_key(const std::string& text);

// `history`: the supplier's last classifications, newest first (category, reason).
std::optional<ExpenseSuggestion> suggest_expense(
    const std::vector<std::pair<std::string, std::optional<std::string>>>& history, const std::string& label);

}  // namespace pelmar
