/*
 * Asks each source for the erasures due from today to 30 days ahead, merges their lines by day and
 * serves the result to the owner.
 */
#include "conservation/conservation_routes.h"

#include <map>

#include "common/organization_dates.h"

namespace pelmar {

namespace {
using nlohmann::json;

constexpr int kNoticeDays = 30;
}  // namespace

json erasure_notices(Db& db, const std::string& organization_id, TimePoint now,
                     const std::vector<ErasureSource>& sources) {
  const auto today = organization_date(db, organization_id, now);
  const auto last_day = add_days(today, kNoticeDays);
  // The map sorts its keys as text, which puts the nearest day first as long as purgeOn is written
  // year first.
  std::map<std::string, json> by_day;
  for (const auto& source : sources)
    for (const auto& line : source(db, organization_id, today, last_day)) {
      // The day moves from the line to its group, so sources that share a day end up in one
      // notice. A line without purgeOn throws.
      auto& lines = by_day[line.at("purgeOn").get<std::string>()];
      if (lines.is_null()) lines = json::array();
      lines.push_back(
          {{"kind", line.at("kind")}, {"id", line.at("id")}, {"count", line.at("count")}, {"label", line.at("label")}});
    }
  json notices = json::array();
  // A notice is named by its day of erasure, so that it keeps its id from one reading to the next.
  for (const auto& [day, lines] : by_day)
    notices.push_back({{"id", "effacement-" + day}, {"purgeOn", day}, {"lines", lines}});
  return notices;
}

void add_conservation_routes(Api& api, Services& s, std::vector<ErasureSource> sources) {
  // The sources are copied into the handler, but the services are held by reference and must
  // outlive the route.
  api.add("GET", "/conservation", Access::Owner, [&s, sources](Call& call) {
    const auto now = s.clock.now();
    return Reply::json(s.store.read([&](Db& db) { return erasure_notices(db, call.organization_id(), now, sources); }));
  });
}

}  // namespace pelmar
