#pragma once
// The bodies of the expense routes, read against their contracts (400 with every issue otherwise).
#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace pelmar {

struct ExpenseVat {
  std::string mode;  // FACTURE, TAUX, MONTANT, SANS_TVA, NON_RECUPERABLE, INCONNUE
  std::optional<std::int64_t> rate_bp, cents;
};

struct ExpenseClassification {
  std::string category;  // one of the fourteen, or PAS_UN_FRAIS
  std::optional<std::string> not_reason;
  std::optional<ExpenseVat> vat;
  std::optional<std::int64_t> ttc_cents, ht_cents;  // the amounts typed for an unreadable invoice
  std::string suggested_by;                         // FOURNISSEUR, MOTS, AUCUN
};

struct ExpenseEntry {
  std::string spent_on, supplier;
  std::optional<std::string> label;
  std::int64_t amount_ttc_cents = 0;
  ExpenseClassification classification;
};

struct ExpenseLinkInput {
  std::string bank_line_id, doc_source, doc_id;
};

// The three sources by their names, never by anything the caller wrote.
std::optional<std::string> expense_source_named(const std::string& word);

ExpenseClassification read_expense_classification(const nlohmann::json& body);
ExpenseEntry read_expense_entry(const nlohmann::json& body);
ExpenseLinkInput read_expense_link(const nlohmann::json& body);

}  // namespace pelmar
