/*
 * Reads the text lines of an old invoice with regular expressions, in two stages.
 * read_invoice_lines finds the kind of document, the priced lines and the form of address, keeping
 * prices as printed. extraction_of then turns that reading into the proposal: it refuses unusable
 * documents, shortens labels and converts prices to cents.
 */
#include "company/invoice_reader.h"

#include <algorithm>
#include <cctype>
#include <regex>

#include "common/numbers.h"
#include "common/utf.h"

namespace pelmar {

namespace {
using nlohmann::json;

// Longer than a label and its price can be: never a sold line. Checked before any regular
// expression, whose matching recurses once per character and would overflow the stack.
constexpr size_t kMaxSoldLineBytes = 4096;
constexpr size_t kMaxSoldLines = 500;

std::string lower_ascii(std::string s) {
  for (auto& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// The search resumes after the inserted text, so a replacement is never scanned again. `from` must
// not be empty, or the loop would not end.
std::string replace_all(std::string s, const std::string& from, const std::string& to) {
  for (size_t at = 0; (at = s.find(from, at)) != std::string::npos; at += to.size()) s.replace(at, from.size(), to);
  return s;
}

// Cuts a UTF-8 text to at most `max` UTF-16 code units, whole characters only.
std::string cut(const std::string& text, size_t max) {
  // Invalid UTF-8 gives an empty text, and extraction_of skips a line whose label is empty.
  auto decoded = decode_utf8(text);
  if (!decoded) return "";
  std::u32string out;
  size_t units = 0;
  for (char32_t c : *decoded) {
    // A character above U+FFFF takes two units: with 79 of 80 used, it is left out whole.
    const size_t n = c > 0xFFFF ? 2 : 1;
    if (units + n > max) break;
    units += n;
    out += c;
  }
  return encode_utf8(trim_js(out));
}
}  // namespace

json read_invoice_lines(const std::vector<std::string>& lines) {
  std::string all;
  for (const auto& l : lines) all += lower_ascii(l) + "\n";
  // "facture" is tried first, so an invoice that also mentions its "devis" remains a FACTURE.
  const std::string kind = std::regex_search(all, std::regex(R"(\bfacture\b)")) ? "FACTURE"
                           : std::regex_search(all, std::regex(R"(\bdevis\b)")) ? "DEVIS"
                                                                                : "AUTRE";
  // A sold line ends with its unit price in euros; totals, taxes, deposits and discounts are not sold lines.
  static const std::regex priced(
      R"(^(.*?[^\s:.\-])[\s:.\-]+((?:\d{1,3}(?: \d{3})+|\d+)(?:[.,]\d{1,2})?) ?(?:€|EUR|euros?)(?: ?HT)?$)");
  // Applied to the lower-cased line and to whole words: "Total HT" is skipped, "totalement" is
  // not.
  static const std::regex not_sold(
      R"(\b(total|sous-total|tva|acompte|remise|net a payer|net à payer|montant|reste)\b)");
  json sold = json::array();
  for (const auto& raw : lines) {
    if (sold.size() >= kMaxSoldLines) break;
    if (raw.size() > kMaxSoldLineBytes) continue;
    // The patterns know only plain spaces and hyphens. "Pose de parquet — 1 250,00 €" is thus read
    // as the label "Pose de parquet" and the price "1 250,00".
    auto line = replace_all(replace_all(replace_all(raw, "\xC2\xA0", " "), "\xE2\x80\x94", "-"), "\xE2\x80\x93", "-");
    if (std::regex_search(lower_ascii(line), not_sold)) continue;
    std::smatch m;
    if (!std::regex_match(line, m, priced)) continue;
    sold.push_back({{"label", cut(m[1].str(), 2000)}, {"unitPriceText", cut(m[2].str(), 200)}});
  }
  std::string address = "INCONNU";
  // The formal words win when a text holds both forms.
  if (std::regex_search(all, std::regex(R"(\b(vous|votre|vos)\b)"))) address = "VOUS";
  else if (std::regex_search(all, std::regex(R"(\b(tu|te|ton|ta|tes|toi)\b)"))) address = "TU";
  return {{"kind", kind}, {"lines", sold}, {"clientAddress", address}};
}

json extraction_of(const json& reading, bool any_text) {
  // Tested before the kind, since a document without text would otherwise be reported as not being
  // an invoice.
  if (!any_text) return {{"ok", false}, {"reason", "ILLISIBLE"}};
  if (reading["kind"] == "AUTRE") return {{"ok", false}, {"reason", "PAS_UNE_FACTURE"}};
  json offers = json::array();
  for (const auto& line : reading["lines"]) {
    if (offers.size() >= 20) break;
    const auto label = cut(line["label"].get<std::string>(), 80);
    if (label.empty()) continue;
    json price = nullptr;
    if (line["unitPriceText"].is_string()) {
      auto cents = parse_amount_cents(line["unitPriceText"].get<std::string>());
      // Up to 1,000,000 euros, counted in cents. An unreadable or larger price stays null and the
      // offer is kept.
      if (cents && *cents <= 100'000'000) price = *cents;
    }
    offers.push_back({{"label", label}, {"priceCents", price}});
  }
  const auto& address = reading["clientAddress"];
  return {{"ok", true},
          {"extraction",
           {{"kind", reading["kind"]},
            {"offers", offers},
            {"clientAddress", address == "INCONNU" ? json(nullptr) : address}}}};
}

}  // namespace pelmar
