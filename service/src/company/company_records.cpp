/*
 * Gives other areas the stored company profile through the Db they pass in, so these reads and
 * writes belong to the caller's transaction. Each function looks up one row by organisation, and a
 * missing row and an empty column give the same "nothing saved" result. The stamp is not stored
 * but drawn from the identity at each call.
 */
#include "company/company_records.h"

#include "company/stamp.h"

namespace pelmar {

nlohmann::json company_identity(Db& db, const std::string& organization_id) {
  SQLite::Statement q(db, "SELECT identity FROM company_profiles WHERE organization_id = ?");
  q.bind(1, organization_id);
  if (!q.executeStep() || q.getColumn(0).isNull()) return nullptr;
  // Unreadable text does not throw but gives a discarded value, which is neither null nor an
  // object. Callers should therefore test is_object(), as stamp_png does.
  return nlohmann::json::parse(q.getColumn(0).getString(), nullptr, false);
}

std::optional<std::string> saved_signature_png(Db& db, const std::string& organization_id) {
  SQLite::Statement q(db, "SELECT signature_png FROM company_profiles WHERE organization_id = ?");
  q.bind(1, organization_id);
  if (!q.executeStep() || q.getColumn(0).isNull()) return std::nullopt;
  const auto& c = q.getColumn(0);
  // The blob belongs to the statement, so its bytes are copied before q goes away.
  return std::string(static_cast<const char*>(c.getBlob()), size_t(c.getBytes()));
}

std::optional<std::string> stamp_png(Db& db, const std::string& organization_id) {
  const auto identity = company_identity(db, organization_id);
  if (!identity.is_object()) return std::nullopt;
  return render_stamp(identity);
}

nlohmann::json working_habits(Db& db, const std::string& organization_id) {
  SQLite::Statement q(db, "SELECT memory FROM company_profiles WHERE organization_id = ?");
  q.bind(1, organization_id);
  if (!q.executeStep() || q.getColumn(0).isNull()) return nullptr;
  return nlohmann::json::parse(q.getColumn(0).getString(), nullptr, false);
}

void save_working_time(Db& db, const std::string& organization_id, const nlohmann::json& work_days,
                       const nlohmann::json& work_hours) {
  auto habits = working_habits(db, organization_id);
  if (!habits.is_object())
    habits = {{"offers", nlohmann::json::array()}, {"clientAddress", nullptr}, {"tone", nullptr}};
  habits["workDays"] = work_days;
  habits["workHours"] = work_hours;
  // The row must exist before the UPDATE, which would otherwise match nothing and silently lose
  // the hours.
  SQLite::Statement ensure(db, "INSERT OR IGNORE INTO company_profiles (organization_id) VALUES (?)");
  ensure.bind(1, organization_id);
  ensure.exec();
  SQLite::Statement q(db, "UPDATE company_profiles SET memory = ? WHERE organization_id = ?");
  q.bind(1, habits.dump());
  q.bind(2, organization_id);
  q.exec();
}

}  // namespace pelmar
