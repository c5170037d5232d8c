#pragma once
// Bounded texts: every free text of a contract is normalised by its variant,
// refused when it holds a forbidden control character, then bounded in
// UTF-16 code units, as the program counts them.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace pelmar {

enum class TextVariant { PlainLine, WideLine, NormalisedLine, NormalisedBlock, Block, MessageLine, MessageBody };

std::optional<TextVariant> text_variant_named(std::string_view name);

struct TextRule {
  TextVariant variant;
  size_t min;
  size_t max;
  bool required = true;
};

struct TextCheck {
  std::optional<std::string> value;  // nullopt when an optional field was left empty
  std::string error;                 // the French message, empty when accepted
  bool ok() const { return error.empty(); }
};

TextCheck check_text(std::string_view input, const TextRule& rule);

// A text taken from elsewhere made to meet the rule: in a line variant line breaks and tabs become
// spaces, other refused characters go, and what passes the maximum is cut; nullopt when nothing
// is left (or the bytes are not UTF-8).
std::optional<std::string> fit_text(std::string_view input, const TextRule& rule);

}  // namespace pelmar
