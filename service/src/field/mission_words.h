#pragma once
// What the organisation calls a mission, by its trade pack: "Chantier", "Intervention",
// "Commande", "Dossier", or "Mission" without one; the texts the service writes use it.
#include <optional>
#include <string>

namespace pelmar {

struct MissionWords {
  std::string singular;  // "Intervention"
  bool feminine = true;
  // The word in lower case with its article: "l'intervention", "le chantier", "la mission".
  std::string with_article() const;
};

MissionWords mission_words(const std::optional<std::string>& trade_pack);

}  // namespace pelmar
