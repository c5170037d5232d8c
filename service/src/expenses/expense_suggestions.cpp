/*
 * Proposes a category for an expense. Earlier classifications passed in by the caller come first,
 * then a table of keywords looked up in the label, and otherwise there is no suggestion.
 * supplier_key reduces a bank label to the words that name the supplier, so that labels differing
 * only in dates or references give the same key.
 */
#include "expenses/expense_suggestions.h"

#include <cctype>
#include <set>
#include <sstream>

#include "bank/statement_values.h"

namespace pelmar {

namespace {
// One keyword and what it suggests; not_reason is null except for PAS_UN_FRAIS.
struct Keyword {
  const char* word;
  const char* category;
  const char* not_reason;
};

// Words of French bank labels, first match wins.
const Keyword kKeywords[] = {
    {"URSSAF", "PAS_UN_FRAIS", "COTISATIONS_IMPOTS"},
    {"DGFIP", "PAS_UN_FRAIS", "COTISATIONS_IMPOTS"},
    {"IMPOT", "PAS_UN_FRAIS", "COTISATIONS_IMPOTS"},
    {"COMPTE PERSONNEL", "PAS_UN_FRAIS", "REMUNERATION_PERSO"},
    {"STATION", "VEHICULE", nullptr},
    {"CARBURANT", "VEHICULE", nullptr},
    {"PARKING", "VEHICULE", nullptr},
    {"PEAGE", "VEHICULE", nullptr},
    {"ASSURANCE", "ASSURANCES", nullptr},
    {"TELEPHON", "TELEPHONE", nullptr},
    {"INTERNET", "TELEPHONE", nullptr},
    {"FRAIS TENUE", "BANQUE", nullptr},
    {"COMMISSION", "BANQUE", nullptr},
    {"COTISATION CARTE", "BANQUE", nullptr},
    {"LOGICIEL", "LOGICIELS", nullptr},
    {"ABONNEMENT", "LOGICIELS", nullptr},
    {"QUINCAILLERIE", "MATERIAUX", nullptr},
    {"MATERIAUX", "MATERIAUX", nullptr},
    {"FOURNITURES", "FOURNITURES", nullptr},
    {"SOUS-TRAITANCE", "SOUS_TRAITANCE", nullptr},
    {"LOYER", "LOCAL", nullptr},
    {"EXPERT", "COMPTABLE", nullptr},
    {"COMPTABLE", "COMPTABLE", nullptr},
    {"PUBLICITE", "PUBLICITE", nullptr},
};

// Labels are brought to capitals to match the keywords and bank words, which are written that way.
std::string plain_upper(const std::string& text) {
  auto words = plain_lower_words(text);
  for (auto& c : words) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return words;
}
}  // namespace

// Drops banking words and each word containing a digit, then joins the rest with single spaces:
// "CB STATION NORD 1234" gives "STATION NORD". A label made only of such words gives an empty key.
std::string supplier_key(const std::string& text) {
  static const std::set<std::string> bank_words = {"CB",   "PRLV",     "SEPA",  "VIR",         "EMIS",
                                                   "RECU", "PAIEMENT", "CARTE", "PRELEVEMENT", "VIREMENT",
                                                   "DE",   "VERS",     "/DE",   "/VERS",       "/MOTIF"};
  std::istringstream words(plain_upper(text));
  std::string word, key;
  while (words >> word) {
    bool digit = false;
    for (char c : word) digit = digit || std::isdigit(static_cast<unsigned char>(c));
    if (digit || bank_words.count(word)) continue;
    if (!key.empty()) key += ' ';
    key += word;
  }
  return key;
}

std::optional<ExpenseSuggestion> suggest_expense(
    const std::vector<std::pair<std::string, std::optional<std::string>>>& history, const std::string& label) {
  if (!history.empty()) {
    // True only when the first two entries have the same category and the same reason. One entry
    // is not enough, and entries after the second are not looked at.
    const bool agree = history.size() >= 2 && history[0] == history[1];
    // The first entry is proposed even when the second differs, so the caller's order of the
    // history matters.
    return ExpenseSuggestion{history[0].first, history[0].second, "FOURNISSEUR", agree};
  }
  const auto words = plain_upper(label);
  // Matches anywhere in the label, even inside a word, so TELEPHON covers both TELEPHONE and
  // TELEPHONIE. The table's order settles labels with several keywords: "ASSURANCE PARKING" gives
  // VEHICULE, because PARKING is listed before ASSURANCE.
  for (const auto& k : kKeywords)
    if (words.find(k.word) != std::string::npos)
      return ExpenseSuggestion{k.category, k.not_reason ? std::optional<std::string>(k.not_reason) : std::nullopt,
                               "MOTS", false};
  return std::nullopt;
}

}  // namespace pelmar
