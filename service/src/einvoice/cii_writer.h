#pragma once
// Writing an own invoice as a Cross Industry Invoice of the EN 16931 profile (the XML a Factur-X
// PDF carries and the platform receives), with libxml2, every text escaped by it.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace pelmar {

struct CiiParty {
  std::string name;
  std::optional<std::string> siren;
  std::optional<std::string> vat_number;
  std::string address_line, postal_code, city, country = "FR";
};

struct CiiLine {
  std::string label;
  std::int64_t qty_milli = 0;
  std::string unit_code;  // UN/ECE Recommendation 20 (C62 piece, HUR hour, …)
  std::int64_t unit_price_cents = 0;
  std::int64_t total_cents = 0;
  std::string vat_category;  // UNTDID 5305: S, E, …
  std::int64_t rate_bp = 0;
};

struct CiiTaxGroup {
  std::string category;
  std::int64_t rate_bp = 0;
  std::int64_t base_cents = 0;
  std::int64_t vat_cents = 0;
  std::optional<std::string> exemption_reason;  // required by category E
};

struct CiiDocument {
  std::string number;
  std::string type_code;   // 380, 381, 386
  std::string issue_date;  // YYYY-MM-DD
  std::optional<std::string> due_date;
  std::optional<std::string> note;
  CiiParty seller, buyer;
  std::vector<CiiLine> lines;
  std::vector<CiiTaxGroup> taxes;
  std::int64_t total_ht_cents = 0, total_vat_cents = 0, total_ttc_cents = 0, due_cents = 0;
};

std::string write_cii(const CiiDocument& document);

// Rec. 20 unit codes of the program's units.
std::string cii_unit_code(const std::string& unit);

}  // namespace pelmar
