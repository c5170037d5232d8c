#pragma once
// What the assistant understands of a text said or written in French, against the organisation's
// catalog and clients: the lines of a quote ("12 mètres carrés de pose de carrelage chez Mme
// Zoruv, et 2 heures de nettoyage") and the suggestion a field worker's voice note gives. Pure:
// the same text and lists always give the same answer.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pelmar {

struct KnownItem {
  std::string id, label, unit, vat_category;
  std::int64_t unit_price_cents = 0;
};

struct KnownClient {
  std::string id, name;
};

struct HeardLine {
  std::optional<std::string> catalog_item_id;  // none: not found in the catalog, priced at 0
  std::string label, unit, vat_category;
  std::int64_t qty_milli = 1000;
  std::int64_t unit_price_cents = 0;
};

struct HeardOrder {
  std::string heard;  // the text as understood: trimmed, its spaces collapsed
  std::vector<HeardLine> lines;
  int unmatched_lines = 0;
  std::optional<std::string> client_id;
  std::optional<std::string> client_heard;  // a client named but not among the known ones
};

inline constexpr std::size_t kMaxHeardLines = 200;

// Nullopt when no line can be drawn from the text (the dictation is not understood).
std::optional<HeardOrder> understand_order(std::string_view text, const std::vector<KnownItem>& catalog,
                                           const std::vector<KnownClient>& clients);

struct HeardSuggestion {
  std::string intent;  // STATUT, RESSOURCE, OPPORTUNITE
  std::string summary;
  std::optional<std::string> status_hint;  // COMMENCEE, TERMINEE
  bool incident = false;
  std::optional<std::string> catalog_item_id;
};

inline constexpr std::size_t kMaxSummaryChars = 200;

// What a field worker's words call for, by their key words; nullopt when nothing.
std::optional<HeardSuggestion> suggestion_of(std::string_view text, const std::vector<KnownItem>& catalog);

// Lower case, without accents, apostrophes and hyphens as spaces: how words are compared.
std::string fold_words(std::string_view text);

}  // namespace pelmar
