#pragma once
// URSSAF declarations of a micro-enterprise: its periods (months or quarters after its rhythm),
// the turnover of each activity to copy, the contributions at the rates in force each day, and
// the declarations the owner noted, kept with the figures they carried then.
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "micro/micro_facts.h"
#include "store/store.h"

namespace pelmar {

struct DeclarationPeriod {
  std::string start, end, due_on;
};

// The period holding `date`; `rhythm` is MENSUELLE or TRIMESTRIELLE.
DeclarationPeriod period_of(const std::string& date, const std::string& rhythm);
// The period that starts on `start`, or none when no period of that rhythm starts that day.
std::optional<DeclarationPeriod> period_starting(const std::string& start, const std::string& rhythm);

// `DeclarationFigures`, or the `TAUX_MANQUANT` error naming the first day without a rate.
nlohmann::json declaration_figures(Db& db, const std::string& organization_id, const MicroFacts& facts,
                                   const DeclarationPeriod& period);
// `DeclarationView` of the period starting on `start` (none: today's). 409 REGLAGES_INCOMPLETS
// without a rhythm; 400 for a day that starts no period.
nlohmann::json declaration_view(Db& db, const std::string& organization_id, const MicroFacts& facts,
                                const std::optional<std::string>& start);
// Notes the period as declared with today's figures. 409 REGLAGES_INCOMPLETS, PERIODE_NON_TERMINEE,
// DEJA_DECLAREE, TAUX_MANQUANT.
void declare_period(Db& db, const std::string& organization_id, const MicroFacts& facts, const std::string& start,
                    TimePoint now);

}  // namespace pelmar
