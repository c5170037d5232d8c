// Files of folders stored away long ago: 24 months after a folder was stored away its files are
// erased (the trace of each stays), and for the 30 days before, the owner is told so that they
// can save what they want to keep.
#include "common/organization_dates.h"
#include "files/file_store.h"
#include "folders/folder_limits.h"
#include "folders/folder_rows.h"
#include "folders/folders.h"

namespace pelmar {

namespace {
using nlohmann::json;
using namespace folder_limits;

// Gives the purge day as text in the organization's own calendar. Callers compare these strings
// with > and >=, so the format has to sort in date order. The notice and the erasure both take
// their day from here, which keeps them in agreement.
std::string purge_on(Db& db, const std::string& organization_id, TimePoint archived_at) {
  return add_months(organization_date(db, organization_id, archived_at), kKeptMonths);
}
}  // namespace

json Folders::due_erasures(Db& db, const std::string& organization_id, const std::string& today,
                           const std::string& last_day) {
  (void)today;
  // The inner join leaves out folders with no file left to erase, and the count covers only files
  // not yet erased.
  SQLite::Statement q(db,
                      "SELECT f.id, f.title, f.archived_at, count(ff.id) FROM folders f "
                      "JOIN folder_files ff ON ff.folder_id = f.id AND ff.erased_at IS NULL "
                      "WHERE f.organization_id = ? AND f.archived_at IS NOT NULL AND f.purged_at IS NULL "
                      "GROUP BY f.id ORDER BY f.archived_at");
  q.bind(1, organization_id);
  json lines = json::array();
  while (q.executeStep()) {
    const auto on = purge_on(db, organization_id, from_millis(q.getColumn(2).getInt64()));
    // last_day itself is included. There is no lower bound, so a folder whose day has passed stays
    // listed until erase_due sets purged_at.
    if (on > last_day) continue;
    lines.push_back({{"kind", "DOSSIER"},
                     {"id", q.getColumn(0).getString()},
                     {"label", q.getColumn(1).getString()},
                     {"count", q.getColumn(3).getInt64()},
                     {"purgeOn", on}});
  }
  return lines;
}

void Folders::erase_due() {
  const auto now = s_.clock.now();
  // Only folders stored away longer ago than the shortest 24 months (730 days) less a margin are read.
  const auto earliest = now - std::chrono::days(28 * kKeptMonths);
  const auto released = s_.store.write([&](Db& db) {
    SQLite::Statement q(db,
                        "SELECT id, organization_id, archived_at FROM folders "
                        "WHERE archived_at IS NOT NULL AND purged_at IS NULL AND archived_at <= ?");
    // The margin is 28 × 24 = 672 days, under the 730 of the shortest 24 months, so this only
    // narrows the rows; the exact day is tested below.
    q.bind(1, to_millis(earliest));
    // Folders are gathered first, so that the rows being read are not updated while the query is
    // still stepping.
    std::vector<std::pair<std::string, std::string>> due;
    while (q.executeStep()) {
      const auto organization_id = q.getColumn(1).getString();
      if (organization_date(db, organization_id, now) >=
          purge_on(db, organization_id, from_millis(q.getColumn(2).getInt64())))
        due.emplace_back(q.getColumn(0).getString(), organization_id);
    }
    std::vector<std::string> shas;
    for (const auto& [folder_id, organization_id] : due) {
      // The hashes must be read before the update below, after which no row would match erased_at
      // IS NULL. Two rows with the same hash give two entries, hence two releases.
      SQLite::Statement files(db, "SELECT sha256 FROM folder_files WHERE folder_id = ? AND erased_at IS NULL");
      files.bind(1, folder_id);
      while (files.executeStep()) shas.push_back(files.getColumn(0).getString());
      SQLite::Statement erase(db, "UPDATE folder_files SET erased_at = ? WHERE folder_id = ? AND erased_at IS NULL");
      SQLite::bind(erase, to_millis(now), folder_id);
      erase.exec();
      // Set even when the folder had no files, so that later runs do not pick it up again.
      SQLite::Statement done(db, "UPDATE folders SET purged_at = ? WHERE id = ?");
      SQLite::bind(done, to_millis(now), folder_id);
      done.exec();
    }
    for (const auto& sha : shas) FileStore::release(db, sha);
    return shas;
  });
  // Comes after the write block has returned, when the rows are already marked erased.
  for (const auto& sha : released) files_->remove_if_unheld(s_.store, sha);
}

}  // namespace pelmar
