/*
 * Carries the planning settings between request JSON, the database and the planning's inputs. A
 * body is read into PlanningSettings with its issues gathered on the way, then saved in two
 * places: the rules in planning_rules, the working days and hours with the working habits. Loading
 * joins the two again, starting from the defaults. Break times are minutes since midnight in
 * memory and in the table, and `HH:MM` only in JSON.
 */
#include "planning/planning_settings.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstdio>

#include "common/failure.h"
#include "common/value_rules.h"
#include "company/company_input.h"
#include "company/company_records.h"
#include "http/body.h"

namespace pelmar {

namespace {
using nlohmann::json;

constexpr std::array kBuffers = {0, 15, 30, 45, 60, 90, 120};
// The order matters: apply_settings uses a code's position here as its index in `work_days`, so
// MON is 0 and SUN is 6.
constexpr std::array kDays = {"MON", "TUE", "WED", "THU", "FRI", "SAT", "SUN"};

// Starts from the defaults of PlanningRules and overwrites only what the body gives. Issues are
// collected in `f` and the values filled in meanwhile count for nothing until done() has passed.
PlanningRules read_rules(const json& body) {
  if (!body.is_object()) throw invalid_field("", "objet attendu");
  Fields f(body, {"bufferMinutes", "noticeDays", "parallelJobs", "defaultDurationMinutes", "breakStart", "breakEnd"});
  PlanningRules r;
  // A rule left out keeps its default.
  auto read = [&](const char* key, int& into, int min, int max) {
    if (!f.given(key)) return;
    if (auto n = f.integer(key, min, max, false)) into = int(*n);
  };
  if (f.given("bufferMinutes")) {
    // The full int range is accepted here so that the cast below cannot overflow; the list decides
    // what is allowed. For example 30 is kept, while 20 gets the issue that names the choices.
    if (auto n = f.integer("bufferMinutes", INT_MIN, INT_MAX, false)) {
      if (std::find(kBuffers.begin(), kBuffers.end(), *n) == kBuffers.end())
        f.issue("bufferMinutes", "marge : 0, 15, 30, 45, 60, 90 ou 120 min");
      else r.buffer_minutes = int(*n);
    }
  }
  read("noticeDays", r.notice_days, 0, 14);
  read("parallelJobs", r.parallel_jobs, 1, 5);
  read("defaultDurationMinutes", r.default_duration_minutes, 15, 1440);
  const auto start = f.optional_value("breakStart", check_time_of_day);
  const auto end = f.optional_value("breakEnd", check_time_of_day);
  if (start) r.break_start_minute = minutes_of_time(*start);
  if (end) r.break_end_minute = minutes_of_time(*end);
  // The issue is put on the field that is missing: with only `breakStart` given, it lands on
  // `breakEnd`.
  if (f.given("breakStart") != f.given("breakEnd")) {
    f.issue(f.given("breakStart") ? "breakEnd" : "breakStart", "pause : début et fin ensemble");
  } else if (start && end && *start >= *end) {
    // The times are compared as text, which works because `HH:MM` has a fixed width with leading
    // zeros: "09:30" sorts before "12:00". Equal times are refused too, so a break cannot be empty
    // or run past midnight.
    f.issue("breakEnd", "pause : la fin doit suivre le début");
  }
  f.done();
  return r;
}
}  // namespace

// Reads the digits by position, so "08:30" gives 8 * 60 + 30 = 510. The text must have been
// checked before: std::stoi throws when it finds no digits, and substr when the text is too short.
int minutes_of_time(const std::string& t) { return std::stoi(t.substr(0, 2)) * 60 + std::stoi(t.substr(3, 2)); }

// The inverse of minutes_of_time for a time of day: 510 gives 8 and 30, written "08:30".
std::string time_of_minutes(int minutes) {
  char out[24];  // room for any int, though a time of day takes five
  std::snprintf(out, sizeof out, "%02d:%02d", minutes / 60, minutes % 60);
  return out;
}

PlanningSettings read_planning_settings(const json& body) {
  Fields f(body, {"rules", "workDays", "workHours"});
  PlanningSettings s;
  if (!f.given("rules")) f.issue("rules", "obligatoire");
  else f.nested("rules", [&] { s.rules = read_rules(body["rules"]); });
  // The working days and hours by the rules of the working habits, which hold them.
  json time = json::object();
  // Only the keys present are copied, which leaves it to read_working_habits to judge an absent
  // one.
  for (const char* key : {"workDays", "workHours"})
    if (f.has(key)) time[key] = body[key];
  // Run through nested() so that issues with the working time are refused together with those of
  // the rules. The name is empty because both keys sit at the top level of the body.
  f.nested("", [&] {
    const auto habits = read_working_habits(time);
    // `habits` is const, and operator[] on a const json needs the key to exist:
    // read_working_habits must return both keys.
    s.work_days = habits["workDays"];
    s.work_hours = habits["workHours"];
  });
  f.done();
  return s;
}

json planning_settings_json(const PlanningSettings& s) {
  auto time = [](const std::optional<int>& m) { return m ? json(time_of_minutes(*m)) : json(nullptr); };
  return {{"rules",
           {{"bufferMinutes", s.rules.buffer_minutes},
            {"noticeDays", s.rules.notice_days},
            {"parallelJobs", s.rules.parallel_jobs},
            {"defaultDurationMinutes", s.rules.default_duration_minutes},
            {"breakStart", time(s.rules.break_start_minute)},
            {"breakEnd", time(s.rules.break_end_minute)}}},
          {"workDays", s.work_days},
          {"workHours", s.work_hours}};
}

PlanningSettings load_planning_settings(Db& db, const std::string& organization_id) {
  PlanningSettings s;
  SQLite::Statement q(db,
                      "SELECT buffer_minutes, notice_days, parallel_jobs, default_duration_minutes, break_start, "
                      "break_end FROM planning_rules WHERE organization_id = ?");
  q.bind(1, organization_id);
  // With no row yet, the rules keep their defaults. A null break column leaves that minute unset,
  // which is how "no break" is stored.
  if (q.executeStep()) {
    s.rules.buffer_minutes = q.getColumn(0).getInt();
    s.rules.notice_days = q.getColumn(1).getInt();
    s.rules.parallel_jobs = q.getColumn(2).getInt();
    s.rules.default_duration_minutes = q.getColumn(3).getInt();
    if (!q.getColumn(4).isNull()) s.rules.break_start_minute = q.getColumn(4).getInt();
    if (!q.getColumn(5).isNull()) s.rules.break_end_minute = q.getColumn(5).getInt();
  }
  const auto habits = working_habits(db, organization_id);
  if (habits.is_object()) {
    if (habits.contains("workDays") && habits["workDays"].is_array()) s.work_days = habits["workDays"];
    if (habits.contains("workHours")) s.work_hours = habits["workHours"];
  }
  return s;
}

void save_planning_settings(Db& db, const std::string& organization_id, const PlanningSettings& s) {
  // One row per organization: the first save inserts it, later ones overwrite every rule, so a
  // break that was removed is cleared as well.
  SQLite::Statement q(db,
                      "INSERT INTO planning_rules (organization_id, buffer_minutes, notice_days, parallel_jobs, "
                      "default_duration_minutes, break_start, break_end) VALUES (?, ?, ?, ?, ?, ?, ?) "
                      "ON CONFLICT (organization_id) DO UPDATE SET buffer_minutes = excluded.buffer_minutes, "
                      "notice_days = excluded.notice_days, parallel_jobs = excluded.parallel_jobs, "
                      "default_duration_minutes = excluded.default_duration_minutes, "
                      "break_start = excluded.break_start, break_end = excluded.break_end");
  q.bind(1, organization_id);
  q.bind(2, s.rules.buffer_minutes);
  q.bind(3, s.rules.notice_days);
  q.bind(4, s.rules.parallel_jobs);
  q.bind(5, s.rules.default_duration_minutes);
  bind_optional(q, 6, s.rules.break_start_minute);
  bind_optional(q, 7, s.rules.break_end_minute);
  q.exec();
  save_working_time(db, organization_id, s.work_days, s.work_hours);
}

void apply_settings(const PlanningSettings& s, PlanningInputs& in) {
  in.rules = s.rules;
  // Days and hours are reset first, so nothing from earlier inputs remains. ["MON", "WED"] then
  // sets indexes 0 and 2; a code not in kDays sets nothing.
  in.work_days = {};
  for (const auto& day : s.work_days)
    for (size_t i = 0; i < kDays.size(); ++i)
      if (day.is_string() && day.get<std::string>() == kDays[i]) in.work_days[i] = true;
  in.hours.reset();
  // Null hours leave `in.hours` empty. An object must hold both `start` and `end` as checked
  // times: "08:00" and "17:30" become 480 and 1050.
  if (s.work_hours.is_object())
    in.hours = WorkHours{minutes_of_time(s.work_hours["start"]), minutes_of_time(s.work_hours["end"])};
}

}  // namespace pelmar
