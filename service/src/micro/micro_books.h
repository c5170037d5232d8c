#pragma once
// The micro-enterprise's books behind the routes: each call reads the company's facts and runs in
// one transaction of the store.
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "micro/receipt_input.h"
#include "service.h"

namespace pelmar {

struct LedgerFile {
  std::string bytes, media_type;
};

class MicroBooks {
 public:
  explicit MicroBooks(Services& s) : s_(s) {}

  // `year` none: the organisation's current year. JSON text.
  std::string ledger(const std::string& organization_id, std::optional<int> year);
  void add_receipt(const std::string& organization_id, const ReceiptInput& input);
  void cancel_receipt(const std::string& organization_id, const std::string& entry_id);
  // `format` pdf or csv; 404 for a year without entries.
  LedgerFile export_year(const std::string& organization_id, const std::string& format, int year);
  nlohmann::json declaration(const std::string& organization_id, const std::optional<std::string>& period_start);
  void declare(const std::string& organization_id, const std::string& period_start);
  nlohmann::json thresholds(const std::string& organization_id, std::optional<int> year);

 private:
  Services& s_;
};

}  // namespace pelmar
