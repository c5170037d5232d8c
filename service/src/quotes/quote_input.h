#pragma once
// The body of a quote draft's synchronisation, checked against its contract:
// the quote input (client, site, note, validity, deposit, lines) plus the
// synchronisation stamps the device sends with it.
#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace pelmar {

inline constexpr size_t kMaxQuoteLines = 200;
inline constexpr size_t kQuoteBodyLimit = 512 * 1024;  // 200 lines of 200 characters, with room to spare

struct QuoteLineInput {
  std::optional<std::string> catalog_item_id;
  std::string label;
  std::string unit;
  std::int64_t qty_milli = 0;
  std::int64_t unit_price_cents = 0;
  std::string vat_category;
};

struct QuoteInput {
  std::optional<std::string> client_id;
  std::optional<std::string> site;
  std::optional<std::string> note;
  std::int64_t validity_days = 30;
  std::optional<std::int64_t> deposit_bp;
  std::vector<QuoteLineInput> lines;
};

struct QuoteSyncBody {
  QuoteInput input;
  std::string edited_at;                      // the device's edit time on the service clock
  std::optional<std::string> base_edited_at;  // the service's stamp the edit started from
  std::optional<std::string> local_draft_id;  // creation only
};

// `creating` allows (and requires) `localDraftId`; an update refuses it.
QuoteSyncBody read_quote_sync_body(const nlohmann::json& body, bool creating);

class Fields;
// The `lines` of a document body, at most 200, each issue reported under `lines.{index}.` by the
// body's reader `f`. An invoice's lines also carry their `nature` (`BIEN` or `SERVICE`): given
// `natures`, it is read into it, one per line.
std::vector<QuoteLineInput> read_line_inputs(const nlohmann::json& body, Fields& f,
                                             std::vector<std::string>* natures = nullptr);

}  // namespace pelmar
