#pragma once
// What the books of a micro-enterprise read of its confirmed tax answers: activities, rhythm,
// territory, the VAT rates it may write on a receipt, and its calendar (zone, today, creation day).
// An organisation that is not a micro-enterprise gets 409 PAS_MICRO.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "common/clock.h"
#include "store/store.h"

namespace pelmar {

struct MicroFacts {
  std::string territory;
  std::string activity;  // the main micro activity
  std::optional<std::string> second_activity;
  std::string cfp_category;
  bool vl_option = false;
  std::optional<std::string> activity_start;
  std::optional<std::string> declaration_period;  // MENSUELLE or TRIMESTRIELLE; none in older answers
  bool charges_vat = false;
  std::vector<std::int64_t> vat_rates;  // the confirmed VAT rates; empty without VAT
  std::string today;                    // in the organisation's time zone
  std::string created_on;               // the organisation's first day, same zone

  bool mixed() const { return second_activity.has_value(); }
  bool sells_goods() const { return activity == "VENTE" || second_activity == std::string("VENTE"); }
  // A receipt whose nature is not told: goods for a business that only sells goods.
  std::string default_nature() const { return sells_goods() && !mixed() ? "BIEN" : "SERVICE"; }
  // The activity that takes goods (VENTE) and the one that takes services, the same for one activity.
  std::string goods_activity() const;
  std::string services_activity() const;
};

// Throws 409 PAS_MICRO when the confirmed answers are not a micro-enterprise's (or none is confirmed).
MicroFacts micro_facts(Db& db, const std::string& organization_id, TimePoint now);
// The same, or none, for the writers that keep the book whatever the company (invoice payments).
std::optional<MicroFacts> find_micro_facts(Db& db, const std::string& organization_id, TimePoint now);

}  // namespace pelmar
