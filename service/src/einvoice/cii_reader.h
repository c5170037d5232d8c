#pragma once
// Reading a supplier's structured invoice (UN/CEFACT Cross Industry Invoice, the XML of the
// EN 16931 profile, bare or as carried inside a Factur-X PDF). The XML comes from outside: it is
// parsed without network, without loading or expanding entities, under a size and depth bound;
// a document type declaration is refused outright, so that no entity can be defined at all.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pelmar {

inline constexpr std::size_t kCiiMaxBytes = 2 * 1024 * 1024;

struct CiiVatLine {
  std::int64_t rate_bp = 0;
  std::int64_t base_cents = 0;
  std::int64_t vat_cents = 0;
};

// What is read back; an amount that could not be read is absent. A credit note's amounts are
// negative whatever sign the supplier wrote them with.
struct CiiInvoice {
  std::optional<std::string> number;
  bool is_credit_note = false;
  std::optional<std::string> issue_date;  // YYYY-MM-DD
  std::optional<std::string> due_date;
  std::optional<std::string> seller_name;
  std::optional<std::string> seller_siren;
  std::optional<std::string> currency;
  std::optional<std::int64_t> total_ht_cents;
  std::optional<std::int64_t> total_vat_cents;
  std::optional<std::int64_t> total_ttc_cents;
  std::vector<CiiVatLine> vat;
  // Some amount was missing, unreadable, or the totals do not add up.
  bool amounts_to_check = false;
};

// nullopt when the bytes are no Cross Industry Invoice (not well-formed, a DTD, too large or deep,
// another root).
std::optional<CiiInvoice> read_cii(std::string_view xml);

// A decimal amount as CII writes it ("1234.5", "-12.30") in cents; more than two decimals that
// are not zero, or any other form, gives nullopt.
std::optional<std::int64_t> cii_amount_cents(std::string_view text);

}  // namespace pelmar
