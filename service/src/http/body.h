#pragma once
// Reading a JSON body against its contract: unknown fields, wrong types and
// broken value rules are collected as issues and refused together with 400.
#include <initializer_list>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "common/text_rules.h"
#include "common/value_rules.h"

namespace pelmar {

class Fields {
 public:
  Fields(const nlohmann::json& body, std::initializer_list<const char*> allowed);

  std::string text(const char* key, TextRule rule);
  // An optional text: absent, null or emptied by normalisation gives nullopt.
  std::optional<std::string> optional_text(const char* key, TextRule rule);
  // A value checked by one of the shared value rules (e-mail, code, SIRET, …).
  std::string value(const char* key, ValueCheck (*check)(std::string_view));

  // Throws the 400 failure when any issue was found.
  void done() const;

 private:
  const nlohmann::json* string_field(const char* key);
  void issue(const std::string& path, const std::string& message);

  const nlohmann::json& body_;
  nlohmann::json issues_ = nlohmann::json::array();
};

}  // namespace pelmar
