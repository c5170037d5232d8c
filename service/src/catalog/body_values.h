#pragma once
// Body values the shared text reader does not cover (integers, booleans, choices),
// with the same issue shape: each refusal names its field, and all of them are
// refused together with 400.
#include <cstdint>
#include <initializer_list>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "common/failure.h"
#include "common/value_rules.h"

namespace pelmar {

class BodyValues {
 public:
  explicit BodyValues(const nlohmann::json& body) : body_(body) {}

  bool has(const char* key) const { return body_.contains(key); }

  // An integer from min to max; nullopt when refused, or when null is allowed and given (or absent).
  std::optional<std::int64_t> integer(const char* key, std::int64_t min, std::int64_t max, bool nullable) {
    auto it = body_.find(key);
    if (it == body_.end() || it->is_null()) {
      if (!nullable) issue(key, "obligatoire");
      return std::nullopt;
    }
    if (!it->is_number_integer()) {
      issue(key, "nombre entier attendu");
      return std::nullopt;
    }
    // Unsigned values above the 64-bit signed range read as out of bounds, not as negatives.
    if (it->is_number_unsigned() && it->get<std::uint64_t>() > std::uint64_t(max)) {
      issue(key, "hors limites");
      return std::nullopt;
    }
    const auto value = it->get<std::int64_t>();
    if (value < min || value > max) {
      issue(key, "hors limites");
      return std::nullopt;
    }
    return value;
  }

  std::optional<bool> boolean(const char* key) {
    auto it = body_.find(key);
    if (it == body_.end()) return std::nullopt;
    if (!it->is_boolean()) {
      issue(key, "booléen attendu");
      return std::nullopt;
    }
    return it->get<bool>();
  }

  // One of the given words; nullopt when null is allowed and given (or absent), or when refused.
  std::optional<std::string> choice(const char* key, std::initializer_list<const char*> words, bool nullable) {
    auto it = body_.find(key);
    if (it == body_.end() || it->is_null()) {
      if (!nullable) issue(key, "obligatoire");
      return std::nullopt;
    }
    if (it->is_string()) {
      for (const char* w : words)
        if (it->get_ref<const std::string&>() == w) return std::string(w);
    }
    issue(key, "valeur inconnue");
    return std::nullopt;
  }

  // A text checked by one of the shared value rules (an identifier, an instant, a date); nullopt when
  // absent or null, or when refused.
  std::optional<std::string> optional_checked(const char* key, ValueCheck (*check)(std::string_view)) {
    auto it = body_.find(key);
    if (it == body_.end() || it->is_null()) return std::nullopt;
    if (!it->is_string()) {
      issue(key, "texte attendu");
      return std::nullopt;
    }
    auto checked = check(it->get_ref<const std::string&>());
    if (!checked.ok()) {
      issue(key, checked.error);
      return std::nullopt;
    }
    return checked.value;
  }

  void issue(const std::string& path, const std::string& message) {
    issues_.push_back({{"path", path}, {"message", message}});
  }
  void done() const {
    if (!issues_.empty()) throw Failure(FailureKind::Invalid, "INVALIDE", issues_);
  }

 private:
  const nlohmann::json& body_;
  nlohmann::json issues_ = nlohmann::json::array();
};

}  // namespace pelmar
