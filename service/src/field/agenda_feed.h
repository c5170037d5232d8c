#pragma once
// The owner's planning published as a calendar to subscribe to: a public address holding a
// 128-bit random token, found by its keyed hash and kept sealed so that the owner can copy it
// again. It shows the dated missions that are not cancelled, from 30 days back, each titled
// "{mission word} · Pelmar" unless the owner lets the titles through; never a client's data.
// A new address or a cut one leaves the old address answering 404.
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "service.h"

namespace pelmar {

inline constexpr int kFeedDaysBack = 30;

class AgendaFeed {
 public:
  // `origin`: the stand-in's own origin, which the address starts with.
  AgendaFeed(Services& services, std::function<std::string()> origin);

  // `AgendaFeed`; the first reading makes the address.
  nlohmann::json state(const std::string& organization_id);
  nlohmann::json renew(const std::string& organization_id);
  nlohmann::json revoke(const std::string& organization_id);
  nlohmann::json show_titles(const std::string& organization_id, bool show);
  // The iCalendar text published under the token; nullopt when no feed has it.
  std::optional<std::string> published(const std::string& token);

 private:
  nlohmann::json answer(Db& db, const std::string& organization_id);

  Services& s_;
  std::function<std::string()> origin_;
};

}  // namespace pelmar
