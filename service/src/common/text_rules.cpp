/*
 * Holds a text to its rule in two ways: check_text refuses what does not comply, fit_text alters
 * it until it does. Both decode the UTF-8, normalise by variant and test characters with refused,
 * and fit_text passes its result through check_text as a last control. The variant decides which
 * characters are refused, whether breaks and tabs are rewritten and whether the ends are trimmed.
 */
#include "common/text_rules.h"

#include "common/utf.h"

namespace pelmar {

namespace {
const char* const kForbidden = "caractère interdit";

bool c0(char32_t c) { return c <= 0x1f; }
bool c1(char32_t c) { return c >= 0x80 && c <= 0x9f; }

// DEL is refused in every variant. PlainLine and the two message variants let 0x80 to 0x9f
// through, the others do not.
bool refused(TextVariant v, char32_t c) {
  if (c == 0x7f) return true;
  switch (v) {
    case TextVariant::PlainLine:
    case TextVariant::MessageLine: return c0(c);
    case TextVariant::WideLine:
    case TextVariant::NormalisedLine: return c0(c) || c1(c);
    case TextVariant::NormalisedBlock: return (c0(c) && c != '\n' && c != '\r') || c1(c);
    case TextVariant::Block: return (c0(c) && c != '\n') || c1(c);
    case TextVariant::MessageBody: return c0(c) && c != '\t' && c != '\n';
  }
  return true;
}

// CR LF and a lone CR each become one LF, so a pair does not count as two breaks.
std::u32string unify_breaks(std::u32string_view s) {
  std::u32string out;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '\r') {
      out.push_back('\n');
      if (i + 1 < s.size() && s[i + 1] == '\n') ++i;
    } else {
      out.push_back(s[i]);
    }
  }
  return out;
}

// Tabs become spaces in the two normalised variants alone; an inner tab in a PlainLine, WideLine
// or Block stays, and check_text then refuses it.
std::u32string normalise(TextVariant v, std::u32string_view s) {
  switch (v) {
    case TextVariant::PlainLine:
    case TextVariant::WideLine: return trim_js(s);
    case TextVariant::NormalisedLine:
    case TextVariant::NormalisedBlock: {
      std::u32string t(s);
      for (auto& c : t)
        if (c == '\t') c = ' ';
      return trim_js(unify_breaks(t));
    }
    case TextVariant::Block: return trim_js(unify_breaks(s));
    case TextVariant::MessageLine:
    case TextVariant::MessageBody: return std::u32string(s);
  }
  return std::u32string(s);
}

bool is_message(TextVariant v) { return v == TextVariant::MessageLine || v == TextVariant::MessageBody; }

std::string plural(size_t n, const char* word) { return std::to_string(n) + " " + word + (n > 1 ? "s" : ""); }
bool is_block(TextVariant v) {
  return v == TextVariant::NormalisedBlock || v == TextVariant::Block || v == TextVariant::MessageBody;
}
}  // namespace

std::optional<TextVariant> text_variant_named(std::string_view name) {
  if (name == "plainLine") return TextVariant::PlainLine;
  if (name == "wideLine") return TextVariant::WideLine;
  if (name == "normalisedLine") return TextVariant::NormalisedLine;
  if (name == "normalisedBlock") return TextVariant::NormalisedBlock;
  if (name == "block") return TextVariant::Block;
  if (name == "messageLine") return TextVariant::MessageLine;
  if (name == "messageBody") return TextVariant::MessageBody;
  return std::nullopt;
}

TextCheck check_text(std::string_view input, const TextRule& rule) {
  auto decoded = decode_utf8(input);
  if (!decoded) return {std::nullopt, kForbidden};
  std::u32string text = normalise(rule.variant, *decoded);
  for (char32_t c : text)
    if (refused(rule.variant, c)) return {std::nullopt, kForbidden};
  // normalise leaves messages untrimmed, so blankness is tested on a trimmed copy and an accepted
  // message keeps its outer spaces.
  const bool blank = is_message(rule.variant) ? trim_js(text).empty() : text.empty();
  if (blank) {
    if (rule.required) return {std::nullopt, "vide"};
    return {std::nullopt, ""};
  }
  // Measured after normalising, so trimmed spaces do not count and a CR LF in a block counts once.
  const size_t length = utf16_length(text);
  if (length < rule.min) return {std::nullopt, "trop court : au moins " + plural(rule.min, "caractère")};
  if (length > rule.max) return {std::nullopt, "trop long : " + plural(rule.max, "caractère") + " au plus"};
  return {encode_utf8(text), ""};
}

std::optional<std::string> fit_text(std::string_view input, const TextRule& rule) {
  auto decoded = decode_utf8(input);
  if (!decoded) return std::nullopt;
  std::u32string kept;
  for (char32_t c : normalise(rule.variant, *decoded)) {
    // Comes before the refused test, which would drop the break and join the words around it.
    if (!is_block(rule.variant) && (c == '\n' || c == '\r' || c == '\t')) kept.push_back(' ');
    else if (!refused(rule.variant, c)) kept.push_back(c);
  }
  std::u32string cut;
  size_t length = 0;
  for (char32_t c : kept) {
    // A character above U+FFFF takes two units and is not split: with one unit left, the cut falls
    // before it.
    const size_t units = c > 0xffff ? 2 : 1;
    if (length + units > rule.max) break;
    cut.push_back(c);
    length += units;
  }
  // The cut can leave a space at the end, hence another trim. Passing required as true turns an
  // empty result into a refusal, and a text now shorter than min gives nullopt too.
  auto fitted = check_text(encode_utf8(trim_js(cut)), {rule.variant, rule.min, rule.max, true});
  if (!fitted.ok()) return std::nullopt;
  return fitted.value;
}

}  // namespace pelmar
