#pragma once
// Missions: jobs for a client with a day, an optional time, steps and field workers, followed
// through their status table; the draft a signed quote gives; and the e-mail that warns the
// client of a delay, prepared for the owner's approval.
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "actions/actions.h"
#include "field/mission_input.h"
#include "service.h"

namespace pelmar {

class Missions {
 public:
  Missions(Services& services, std::shared_ptr<Actions> actions);

  // `OPEN` (to do, started) or `CLOSED` (finished, cancelled), by day, time and creation, as JSON text.
  std::string list(const std::string& organization_id, bool open);
  nlohmann::json get(const std::string& organization_id, const std::string& mission_id);
  // `{id}`. Refusals: LIEN_INVALIDE, SALARIE_INVALIDE (and FERMEE for an update).
  nlohmann::json create(const std::string& organization_id, const MissionInput& input);
  nlohmann::json update(const std::string& organization_id, const std::string& mission_id, const MissionInput& input);
  // The mission after the move; TRANSITION_INTERDITE when the status table has no such move.
  nlohmann::json move(const std::string& organization_id, const std::string& mission_id, const std::string& to);
  // `MissionDraft`: what a quote and its client give a new mission, within the input's rules.
  nlohmann::json draft(const std::string& organization_id, const std::string& quote_id);
  // `{status, actionId}` of the day's e-mail to the client; refusals MISSION_CLOSE, PAS_AUJOURD_HUI, EMAIL_MANQUANT.
  nlohmann::json delay_notice(const std::string& organization_id, const std::string& mission_id);

 private:
  Services& s_;
  std::shared_ptr<Actions> actions_;
};

}  // namespace pelmar
