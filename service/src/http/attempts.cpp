/*
 * Keeps one counter row per scope and hashed key in attempt_counters and works out the remaining
 * wait from it. wait_seconds only reads and count only writes, so a caller has to ask first and
 * count separately. The object holds nothing but its settings, so two caps with the same scope
 * share their rows.
 */
#include "http/attempts.h"

#include "common/digest.h"

namespace pelmar {

long AttemptCap::wait_seconds(Db& db, const std::string& key, TimePoint now) const {
  SQLite::Statement q(db, "SELECT window_start, count FROM attempt_counters WHERE scope = ? AND key_hash = ?");
  q.bind(1, scope_);
  q.bind(2, sha256_hex(key));
  if (!q.executeStep()) return 0;
  const auto window_end = q.getColumn(0).getInt64() + window_.count();
  const auto now_ms = to_millis(now);
  // The window is already over at exactly window_end, the same boundary count uses to restart it.
  if (q.getColumn(1).getInt() < max_ || now_ms >= window_end) return 0;
  // Rounded up, so a blocked key never reads 0: 1 ms left gives 1 second, 1001 ms gives 2.
  return long((window_end - now_ms + 999) / 1000);
}

void AttemptCap::count(Db& db, const std::string& key, TimePoint now) const {
  // A window that has run out starts again at this attempt.
  SQLite::Statement q(db,
                      "INSERT INTO attempt_counters (scope, key_hash, window_start, count) VALUES (?1, ?2, ?3, 1) "
                      "ON CONFLICT (scope, key_hash) DO UPDATE SET "
                      "count = CASE WHEN window_start + ?4 <= ?3 THEN 1 ELSE count + 1 END, "
                      "window_start = CASE WHEN window_start + ?4 <= ?3 THEN ?3 ELSE window_start END");
  q.bind(1, scope_);
  q.bind(2, sha256_hex(key));
  q.bind(3, static_cast<int64_t>(to_millis(now)));
  q.bind(4, static_cast<int64_t>(window_.count()));
  q.exec();
}

void AttemptCap::clear(Db& db, const std::string& key) const {
  SQLite::Statement q(db, "DELETE FROM attempt_counters WHERE scope = ? AND key_hash = ?");
  q.bind(1, scope_);
  q.bind(2, sha256_hex(key));
  q.exec();
}

}  // namespace pelmar
