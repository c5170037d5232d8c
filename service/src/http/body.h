#pragma once
// Reading a JSON body against its contract. One reader per body gathers every issue (unknown
// fields, wrong types, broken value rules, and the rules between fields the caller adds) in one
// list, and `done` refuses them all together with 400, in the contract's order: unknown fields
// first, then each field's issues in the order the contract declares the fields.
#include <cstdint>
#include <initializer_list>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/failure.h"
#include "common/text_rules.h"
#include "common/value_rules.h"

namespace pelmar {

class Fields {
 public:
  // A body that is not an object (a list) has no fields: its reader gathers its elements' issues.
  Fields(const nlohmann::json& body, std::initializer_list<const char*> allowed);

  // Present, even as null.
  bool has(const char* key) const;
  // Present and not null.
  bool given(const char* key) const;

  std::string text(const char* key, TextRule rule);
  // An optional text: absent, null or emptied by normalisation gives nullopt.
  std::optional<std::string> optional_text(const char* key, TextRule rule);
  // A value checked by one of the shared value rules (e-mail, code, SIRET, …).
  std::string value(const char* key, ValueCheck (*check)(std::string_view));
  // The same, where absent and null give nullopt.
  std::optional<std::string> optional_value(const char* key, ValueCheck (*check)(std::string_view));
  // A text taken as sent, for the caller's own rule; absent and null give nullopt.
  std::optional<std::string> raw_text(const char* key);
  // An integer from min to max; nullopt when refused, or when null is allowed and given (or absent).
  std::optional<std::int64_t> integer(const char* key, std::int64_t min, std::int64_t max, bool nullable);
  // A boolean; absent gives nullopt, and null too when it is allowed.
  std::optional<bool> boolean(const char* key, bool required = false, bool nullable = false);
  // One of the given words; nullopt when null is allowed and given (or absent), or when refused.
  std::optional<std::string> choice(const char* key, std::initializer_list<const char*> words, bool nullable);

  void issue(const std::string& path, const std::string& message);
  // Runs `read`, the reader of a nested object or list element; the issues it refuses join this
  // body's under `prefix` ("lines.3" + "label" reads "lines.3.label").
  template <class F>
  void nested(const std::string& prefix, F&& read) {
    try {
      read();
    } catch (const Failure& failure) {
      if (failure.kind() != FailureKind::Invalid) throw;
      for (const auto& i : failure.issues()) {
        const auto path = i.value("path", "");
        issue(path.empty() ? prefix : prefix + "." + path, i.value("message", ""));
      }
    }
  }

  bool ok() const { return issues_.empty(); }
  // Throws the 400 failure when any issue was found.
  void done() const;

 private:
  struct Issue {
    int rank;  // the field's place in the contract; -1 for what the contract does not name
    std::string path, message;
  };
  const nlohmann::json* string_field(const char* key);
  const nlohmann::json* find(const char* key) const;

  const nlohmann::json& body_;
  std::vector<std::string> allowed_;
  std::vector<Issue> issues_;
};

}  // namespace pelmar
