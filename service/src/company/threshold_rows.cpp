/*
 * Keeps the dated limits in a table built on first use, and finds the one that applies to a kind,
 * territory, activity and date. Amounts are whole cents, and dates are compared as text, so they
 * must be in the YYYY-MM-DD form.
 */
#include "company/threshold_rows.h"

namespace pelmar {

namespace {
// The general tax code (its article 293 B sets the franchise) in its version in force on 2025-03-01.
constexpr const char* kFranchiseSource =
    "https://www.legifrance.gouv.fr/codes/texte_lc/LEGITEXT000006069577/2025-03-01";
constexpr const char* kCeilingSource = "https://entreprendre.service-public.fr/vosdroits/F32353";
constexpr const char* kVerified = "2026-12-14";

// Sixteen franchise rows and twelve ceiling rows. Values are given by position, in the order of
// ThresholdRow's fields; 8'500'000 cents is 85 000 euros.
std::vector<ThresholdRow> build_rows() {
  std::vector<ThresholdRow> rows;
  // Guyane and Mayotte stand outside VAT: no franchise rows there.
  for (const char* t : {"FR_METRO", "REUNION", "GUADELOUPE", "MARTINIQUE"}) {
    rows.push_back({"TVA_FRANCHISE_BASE", t, "VENTE", "2025-01-01", 8'500'000,
                    "Franchise de TVA, ventes : seuil de base", kFranchiseSource, kVerified});
    rows.push_back({"TVA_FRANCHISE_MAJORE", t, "VENTE", "2025-01-01", 9'350'000,
                    "Franchise de TVA, ventes : seuil majoré", kFranchiseSource, kVerified});
    rows.push_back({"TVA_FRANCHISE_BASE", t, "SERVICES", "2025-01-01", 3'750'000,
                    "Franchise de TVA, services : seuil de base", kFranchiseSource, kVerified});
    rows.push_back({"TVA_FRANCHISE_MAJORE", t, "SERVICES", "2025-01-01", 4'125'000,
                    "Franchise de TVA, services : seuil majoré", kFranchiseSource, kVerified});
  }
  // The ceiling covers GUYANE and MAYOTTE too, unlike the franchise.
  for (const char* t : {"FR_METRO", "REUNION", "GUADELOUPE", "MARTINIQUE", "GUYANE", "MAYOTTE"}) {
    rows.push_back({"MICRO_PLAFOND", t, "VENTE", "2026-01-01", 20'310'000,
                    "Plafond micro-entreprise, ventes (et global)", kCeilingSource, kVerified});
    rows.push_back({"MICRO_PLAFOND", t, "SERVICES", "2026-01-01", 8'360'000, "Plafond micro-entreprise, services",
                    kCeilingSource, kVerified});
  }
  return rows;
}
}  // namespace

// The amount stays an integer number of cents.
nlohmann::json ThresholdRow::to_json() const {
  return {{"kind", kind},
          {"territory", territory},
          {"activity", activity},
          {"effectiveFrom", effective_from},
          {"amountCents", amount_cents},
          {"label", label},
          {"sourceUrl", source_url},
          {"verifiedOn", verified_on}};
}

const std::vector<ThresholdRow>& threshold_rows() {
  static const std::vector<ThresholdRow> rows = build_rows();
  return rows;
}

// Empty when no row fits: TVA_FRANCHISE_BASE in GUYANE on any date, or MICRO_PLAFOND on
// 2025-12-31, a day before its first row.
std::optional<ThresholdRow> threshold_in_force(const std::string& kind, const std::string& territory,
                                               const std::string& activity, const std::string& date) {
  std::optional<ThresholdRow> found;
  // Compares the dates of all matching rows, so the table need not be sorted; on equal dates the
  // first row stays.
  for (const auto& r : threshold_rows())
    if (r.kind == kind && r.territory == territory && r.activity == activity && r.effective_from <= date &&
        (!found || r.effective_from > found->effective_from))
      found = r;
  return found;
}

}  // namespace pelmar
