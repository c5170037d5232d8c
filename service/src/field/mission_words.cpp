/*
 * Chooses the noun for a mission from the trade pack, with its gender, and builds the form with an
 * article; an unknown pack falls back to "Mission".
 */
#include "field/mission_words.h"

namespace pelmar {

MissionWords mission_words(const std::optional<std::string>& pack) {
  if (pack == "CHANTIER") return {"Chantier", false};
  if (pack == "INTERVENTION") return {"Intervention", true};
  if (pack == "COMMANDE") return {"Commande", true};
  if (pack == "DOSSIER") return {"Dossier", false};
  return {"Mission", true};
}

std::string MissionWords::with_article() const {
  std::string word = singular;
  // Plain ASCII arithmetic: each word must start with an unaccented capital. "Intervention"
  // becomes "intervention", then takes "l'" for its vowel whatever its gender.
  word[0] = char(word[0] - 'A' + 'a');
  const bool elided = std::string("aeiouh").find(word[0]) != std::string::npos;
  return (elided ? "l'" : feminine ? "la " : "le ") + word;
}

}  // namespace pelmar
