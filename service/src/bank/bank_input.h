#pragma once
// The bodies of the bank routes, read against their contracts (400 with every issue otherwise).
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "bank/statement.h"
#include "http/body.h"

namespace pelmar {

struct AccountInput {
  std::string name;
  std::optional<std::string> last4;
};

struct PreviewInput {
  std::string account_id;
  std::string file;  // the decoded bytes
  std::optional<CsvMapping> mapping;
};

struct ImportInput {
  std::string account_id;
  std::string format;
  std::vector<StatementLine> lines;
  std::optional<StatementPeriod> period;
  std::optional<StatementBalance> balance;
  std::optional<CsvMapping> mapping;
  bool has_pdf = false;
};

AccountInput read_account_input(const nlohmann::json& body);
PreviewInput read_preview_input(const nlohmann::json& body);
ImportInput read_import_input(const nlohmann::json& body);

// Columns as stored and answered.
nlohmann::json mapping_json(const CsvMapping& m);
// Columns from their JSON form, issues joining `f` under `key`.
std::optional<CsvMapping> read_mapping(Fields& f, const nlohmann::json& body, const char* key);
nlohmann::json line_json(const StatementLine& l);

}  // namespace pelmar
