// The automatic opinion on each deposited file: a deterministic stand-in for the assistant that
// reads the file. Under 300 pixels a side an image is too small to read; otherwise the checks the
// piece asks for tell what the owner should look at. With the assistant switched off, the
// opinion fails and the owner judges alone.
#include <algorithm>

#include "folders/folder_limits.h"
#include "folders/folders.h"

namespace pelmar {

namespace {
using nlohmann::json;

constexpr int kBatch = 20;
constexpr std::int64_t kReadableSide = 300;

// What opinion_of needs of a file, copied out while it is claimed so that the opinion itself needs
// no database.
struct Waiting {
  std::string id, mime;
  std::int64_t width, height;
  std::vector<std::string> checks;
};

// An ECHEC carries neither verdict nor motif, and both are then stored as NULL.
struct Opinion {
  std::string status;
  std::optional<std::string> verdict, motif;
};

// The first rule that matches decides: switched off, too small, checks asked, then OK. A small
// image therefore gets ILLISIBLE whatever the piece asks for.
Opinion opinion_of(const Waiting& file, bool available) {
  if (!available) return {"ECHEC", std::nullopt, std::nullopt};
  const bool image = file.mime != "application/pdf";
  // One short side is enough: 1200 × 299 is refused and 300 × 300 passes. PDFs skip this test,
  // whatever width and height they carry.
  if (image && (file.width < kReadableSide || file.height < kReadableSide))
    return {"FAITE", "ILLISIBLE",
            "Image trop petite pour être lue : " + std::to_string(file.width) + " × " + std::to_string(file.height) +
                " pixels."};
  const auto asks = [&](const char* check) {
    return std::find(file.checks.begin(), file.checks.end(), check) != file.checks.end();
  };
  const bool date = asks("DATE_VISIBLE"), address = asks("ADRESSE_VISIBLE");
  if (date && address) return {"FAITE", "A_VERIFIER", "Vérifiez que la date et l'adresse se lisent bien."};
  if (date) return {"FAITE", "A_VERIFIER", "Vérifiez que la date se lit bien."};
  if (address) return {"FAITE", "A_VERIFIER", "Vérifiez que l'adresse se lit bien."};
  // Checks other than the two named above do not change the result.
  return {"FAITE", "OK", "Le document semble net et complet."};
}
}  // namespace

// Works through the waiting files in batches, oldest first, until none is left. Each batch is
// claimed in one write and each opinion is stored in a write of its own.
void Folders::run_opinions() {
  const bool available = switches_.opinions;
  for (;;) {
    auto batch = s_.store.write([&](Db& db) {
      SQLite::Statement q(
          db,
          "SELECT f.id, f.mime, f.width, f.height, p.checks FROM folder_files f "
          "JOIN folder_pieces p ON p.id = f.piece_id WHERE f.ai_status = 'A_FAIRE' AND f.erased_at IS NULL "
          "ORDER BY f.received_at, f.rowid LIMIT ?");
      q.bind(1, kBatch);
      std::vector<Waiting> out;
      while (q.executeStep()) {
        Waiting w{q.getColumn(0).getString(),
                  q.getColumn(1).getString(),
                  q.getColumn(2).getInt64(),
                  q.getColumn(3).getInt64(),
                  {}};
        for (const auto& c : json::parse(q.getColumn(4).getString())) w.checks.push_back(c.get<std::string>());
        out.push_back(std::move(w));
      }
      // The claims wait until the query is read to its end, because they change the ai_status it
      // selects on. Once claimed, a file no longer matches A_FAIRE, so the next batch moves on to
      // others.
      for (const auto& w : out) {
        SQLite::Statement claim(db, "UPDATE folder_files SET ai_status = 'EN_COURS' WHERE id = ?");
        claim.bind(1, w.id);
        claim.exec();
      }
      return out;
    });
    if (batch.empty()) return;
    for (const auto& w : batch) {
      const auto o = opinion_of(w, available);
      // The result lands only while the file is still EN_COURS. If its status changed since the
      // claim, the update matches no row and the opinion is dropped.
      s_.store.write([&](Db& db) {
        SQLite::Statement q(db,
                            "UPDATE folder_files SET ai_status = ?, ai_verdict = ?, ai_motif = ? "
                            "WHERE id = ? AND ai_status = 'EN_COURS'");
        q.bind(1, o.status);
        bind_optional(q, 2, o.verdict);
        bind_optional(q, 3, o.motif);
        q.bind(4, w.id);
        q.exec();
      });
    }
  }
}

}  // namespace pelmar
