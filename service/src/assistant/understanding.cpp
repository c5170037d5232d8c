/*
 * Reads French text as a quote order or as a suggestion by matching words. tokens_of cuts the text
 * into folded words that remember their place in the original; catalog labels and client names go
 * through the same folding, so accents and capitals do not matter. understand_order splits the
 * tokens into parts, takes the client out of one, then reads from each a quantity, a unit and a
 * label to look up in the catalog. suggestion_of looks for key words instead. Neither keeps
 * anything between calls, and a text that cannot be decoded gives no result.
 */
#include "assistant/understanding.h"

#include <algorithm>
#include <array>
#include <set>
#include <utility>

#include "common/numbers.h"
#include "common/utf.h"

namespace pelmar {

namespace {

// A Latin letter without its accent, in lower case; other characters as they are.
std::u32string fold_char(char32_t c) {
  if (c >= U'A' && c <= U'Z') return {char32_t(c + 32)};
  static const std::pair<std::u32string_view, char32_t> kPlain[] = {
      {U"àáâãäåÀÁÂÃÄÅ", U'a'}, {U"çÇ", U'c'},       {U"èéêëÈÉÊË", U'e'}, {U"ìíîïÌÍÎÏ", U'i'}, {U"ñÑ", U'n'},
      {U"òóôõöÒÓÔÕÖ", U'o'},   {U"ùúûüÙÚÛÜ", U'u'}, {U"ýÿÝŸ", U'y'},     {U"²", U'2'},        {U"³", U'3'}};
  for (const auto& [from, to] : kPlain)
    if (from.find(c) != std::u32string_view::npos) return {to};
  // One letter can fold into two, so a folded word may be longer than its source; positions are
  // therefore counted in the original text.
  if (c == U'œ' || c == U'Œ') return U"oe";
  if (c == U'æ' || c == U'Æ') return U"ae";
  return {c};
}

bool is_digit(char32_t c) { return c >= U'0' && c <= U'9'; }
// What ends a word: spaces, apostrophes, hyphens and punctuation (but not a letter of any script).
bool is_break(char32_t c) {
  if (c < 0x80) return !(is_digit(c) || (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z'));
  return is_js_space(c) || c == U'’' || c == U'‘' || c == U'«' || c == U'»' || c == U'–' || c == U'—' || c == U'…' ||
         c == 0x00A0 || (c >= 0x80 && c < 0xA0) || c == U'×' || c == U'÷';
}
// What ends a part of the order: commas (but not a decimal one), full stops and the like.
bool is_separator(char32_t c) {
  return c == U',' || c == U'.' || c == U';' || c == U':' || c == U'!' || c == U'?' || c == U'\n' || c == U'\r' ||
         c == U'…';
}

// `folded` serves the comparisons, while `from` and `to` (exclusive) cut the same words out of the
// original with their accents and capitals. A separator stays in the list as a token of its own,
// so that it can end a part.
struct Token {
  std::string folded;
  std::size_t from = 0, to = 0;  // code points of the original text
  bool separator = false;
};

// "Chez M. Dubreuil, 2,5 m² d'enduit" gives chez, m, dubreuil, a separator, 2.5, m2, d and enduit.
// The decimal and the title are tested first because their comma or full stop would otherwise
// count as a separator.
std::vector<Token> tokens_of(const std::u32string& text) {
  std::vector<Token> tokens;
  std::u32string word;
  std::size_t start = 0;
  auto flush = [&](std::size_t end) {
    if (!word.empty()) tokens.push_back({encode_utf8(word), start, end, false});
    word.clear();
  };
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char32_t c = text[i];
    // "2,5" and "2.5" stay one number.
    const bool decimal = (c == U',' || c == U'.') && i > 0 && is_digit(text[i - 1]) && i + 1 < text.size() &&
                         is_digit(text[i + 1]) && !word.empty();
    if (decimal) {
      word += U'.';
      continue;
    }
    // "M. Dubreuil": the full stop of a title ends the word, not the part.
    static const std::u32string_view kTitles[] = {U"m", U"mme", U"mlle", U"mr", U"dr", U"st", U"ste"};
    if (c == U'.' && std::find(std::begin(kTitles), std::end(kTitles), word) != std::end(kTitles)) {
      flush(i);
      continue;
    }
    // Must come before is_break, which also holds for commas, full stops and line ends and would
    // drop them without leaving a token.
    if (is_separator(c)) {
      flush(i);
      tokens.push_back({",", i, i + 1, true});
      continue;
    }
    if (is_break(c)) {
      flush(i);
      continue;
    }
    if (word.empty()) start = i;
    word += fold_char(c);
  }
  flush(text.size());
  return tokens;
}

// "un" and "une" are number words too, so understand_order reads the quantity before it drops the
// words listed here.
const std::set<std::string>& stop_words() {
  static const std::set<std::string> words = {"de", "d", "du", "des", "la", "le",  "les",  "l",    "un",  "une",
                                              "en", "a", "au", "aux", "et", "sur", "pour", "avec", "dans"};
  return words;
}

// Numbers said in words, up to the thousands.
std::optional<std::int64_t> number_word(const std::string& w) {
  // "demi" is known but carries no quantity: its -1 makes words_number stop and understand_order
  // look further along the part.
  static const std::pair<const char*, int> kWords[] = {
      {"zero", 0},   {"un", 1},      {"une", 1},      {"deux", 2},      {"trois", 3},      {"quatre", 4},
      {"cinq", 5},   {"six", 6},     {"sept", 7},     {"huit", 8},      {"neuf", 9},       {"dix", 10},
      {"onze", 11},  {"douze", 12},  {"treize", 13},  {"quatorze", 14}, {"quinze", 15},    {"seize", 16},
      {"vingt", 20}, {"vingts", 20}, {"trente", 30},  {"quarante", 40}, {"cinquante", 50}, {"soixante", 60},
      {"cent", 100}, {"cents", 100}, {"mille", 1000}, {"demi", -1}};
  for (const auto& [word, value] : kWords)
    if (w == word) return value;
  return std::nullopt;
}

// A run of number words from `at`: its value in thousandths and how many tokens it takes.
std::pair<std::int64_t, std::size_t> words_number(const std::vector<Token>& t, std::size_t at) {
  // `current` gathers what is said before the next "mille", `total` the thousands already closed.
  // "deux mille cinq cents" sets total to 2,000, then current to 5 and 500, and returns 2,500,000
  // with 4 tokens. In "quatre-vingt-dix" the 4 grows by 76 to 80, then by 10 to 90.
  std::int64_t total = 0, current = 0;
  std::size_t i = at;
  std::string previous;
  for (; i < t.size() && !t[i].separator; ++i) {
    const auto v = number_word(t[i].folded);
    // "vingt et un": the "et" belongs to the number.
    if (!v && t[i].folded == "et" && i + 1 < t.size() && (t[i + 1].folded == "un" || t[i + 1].folded == "une") &&
        i > at)
      continue;
    if (!v || *v < 0) break;
    if (*v == 100) current = (current == 0 ? 1 : current) * 100;
    else if (*v == 1000) total += (current == 0 ? 1 : current) * 1000, current = 0;
    else if (*v == 20 && previous == "quatre") current += 76;  // quatre-vingt(s)
    else current += *v;
    previous = t[i].folded;
    if (total + current > 1'000'000) break;
  }
  return {(total + current) * 1000, i - at};
}

// A number written in digits ("12", "2.5" once read), in thousandths.
std::optional<std::int64_t> digits_number(const std::string& w) {
  // At most 12 characters, so the value times 1,000 stays well inside 64 bits. "2.5" gives whole 2
  // and fraction 5 × 100, so 2,500. Digits past the third decimal are dropped, and a second point
  // or a letter, as in "12m", means that the word is no number.
  if (w.empty() || !is_digit(static_cast<unsigned char>(w[0])) || w.size() > 12) return std::nullopt;
  std::int64_t whole = 0, fraction = 0, scale = 1000;
  bool point = false;
  for (char c : w) {
    if (c == '.') {
      if (point) return std::nullopt;
      point = true;
    } else if (c >= '0' && c <= '9') {
      if (!point) whole = whole * 10 + (c - '0');
      else if (scale > 1) scale /= 10, fraction += (c - '0') * scale;
    } else {
      return std::nullopt;
    }
  }
  return whole * 1000 + fraction;
}

// The catalog unit some words name, and how many words they take.
std::pair<std::string, std::size_t> unit_words(const std::vector<Token>& t, std::size_t at) {
  // "metre" looks at the next word before settling: "metres carres" is M2 and takes 2 words,
  // "metres" alone is METRE and takes 1. An empty unit comes with a count of 0, so the caller can
  // erase that many words without testing.
  if (at >= t.size() || t[at].separator) return {"", 0};
  const auto& w = t[at].folded;
  const std::string next = at + 1 < t.size() && !t[at + 1].separator ? t[at + 1].folded : "";
  if (w == "metre" || w == "metres") {
    if (next == "carre" || next == "carres") return {"M2", 2};
    if (next == "cube" || next == "cubes") return {"M3", 2};
    if (next == "lineaire" || next == "lineaires") return {"METRE", 2};
    return {"METRE", 1};
  }
  static const std::pair<const char*, const char*> kOne[] = {
      {"m2", "M2"},          {"m3", "M3"},           {"m", "METRE"},
      {"ml", "METRE"},       {"heure", "HEURE"},     {"heures", "HEURE"},
      {"h", "HEURE"},        {"jour", "JOUR"},       {"jours", "JOUR"},
      {"journee", "JOUR"},   {"journees", "JOUR"},   {"kg", "KG"},
      {"kilo", "KG"},        {"kilos", "KG"},        {"kilogramme", "KG"},
      {"kilogrammes", "KG"}, {"litre", "LITRE"},     {"litres", "LITRE"},
      {"l", "LITRE"},        {"forfait", "FORFAIT"}, {"forfaits", "FORFAIT"},
      {"piece", "PIECE"},    {"pieces", "PIECE"},    {"unite", "PIECE"},
      {"unites", "PIECE"}};
  for (const auto& [word, unit] : kOne)
    if (w == word) return {unit, 1};
  return {"", 0};
}

// A word and its plural compare alike ("joints", "joint"; "travaux", "travau").
std::string singular(const std::string& w) {
  // Words of up to three letters stay whole, such as "bas". The cut form need not be a real word,
  // since labels and the words looked up among them are cut alike: "gris" is "gri" on both sides.
  if (w.size() > 3 && (w.back() == 's' || w.back() == 'x')) return w.substr(0, w.size() - 1);
  return w;
}

std::set<std::string> content_words(const std::string& folded_label) {
  std::set<std::string> words;
  std::size_t at = 0;
  while (at < folded_label.size()) {
    const auto end = folded_label.find(' ', at);
    const auto word = folded_label.substr(at, end == std::string::npos ? std::string::npos : end - at);
    if (!word.empty() && !stop_words().count(word)) words.insert(singular(word));
    if (end == std::string::npos) break;
    at = end + 1;
  }
  return words;
}

// An item with its label's words, folded once for all the parts of a text.
struct PreparedItem {
  // Points into the catalog given to prepared, which must outlive this entry.
  const KnownItem* item;
  std::set<std::string> words;
  std::size_t length;
};

std::vector<PreparedItem> prepared(const std::vector<KnownItem>& catalog) {
  std::vector<PreparedItem> items;
  items.reserve(catalog.size());
  for (const auto& item : catalog) {
    const auto folded = fold_words(item.label);
    auto words = content_words(folded);
    // A label made only of stop words would leave an empty set, and best_item would then find it
    // in every text.
    if (!words.empty()) items.push_back({&item, std::move(words), folded.size()});
  }
  return items;
}

// The item whose every label word is among `words`; the longest label wins.
const KnownItem* best_item(const std::vector<PreparedItem>& catalog, const std::set<std::string>& words) {
  const PreparedItem* best = nullptr;
  for (const auto& item : catalog) {
    // An item has to beat the best so far in number of words, then in folded length; a tie keeps
    // the earlier one. With "Peinture" and "Peinture plafond" in the catalog, "peinture du
    // plafond" picks the second, 2 words against 1.
    if (best && (item.words.size() < best->words.size() ||
                 (item.words.size() == best->words.size() && item.length <= best->length)))
      continue;
    if (std::all_of(item.words.begin(), item.words.end(), [&](const auto& w) { return words.count(w) > 0; }))
      best = &item;
  }
  return best ? best->item : nullptr;
}

std::string original(const std::u32string& text, std::size_t from, std::size_t to) {
  return encode_utf8(std::u32string_view(text).substr(from, to - from));
}

std::u32string collapse_spaces(std::u32string_view text) {
  std::u32string out;
  for (char32_t c : trim_js(text)) {
    if (is_js_space(c)) {
      if (!out.empty() && out.back() != U' ') out += U' ';
    } else {
      out += c;
    }
  }
  return out;
}

std::string capitalised(std::u32string text) {
  if (!text.empty()) {
    char32_t& c = text[0];
    // In this range a small letter sits 32 above its capital, as é (0xE9) above É (0xC9); 0xF7 is
    // the division sign and has no capital.
    if (c >= U'a' && c <= U'z') c -= 32;
    else if (c >= 0xE0 && c <= 0xFE && c != 0xF7) c -= 32;
  }
  return encode_utf8(text);
}

// At most `max` code points, the last one an ellipsis when cut.
std::u32string cut(std::u32string text, std::size_t max) {
  // `max` must be at least 1. One place is kept for the ellipsis and the spaces before it go, so a
  // cut text may end up shorter than `max`.
  if (text.size() <= max) return text;
  text.resize(max - 1);
  while (!text.empty() && is_js_space(text.back())) text.pop_back();
  return text + U"…";
}

const std::set<std::string>& civilities() {
  static const std::set<std::string> words = {"m",  "mme", "mr",  "madame",  "monsieur", "mlle", "mademoiselle",
                                              "la", "le",  "les", "famille", "chez"};
  return words;
}

bool client_matches(const KnownClient& client, const std::vector<std::string>& heard) {
  const auto name = content_words(fold_words(client.name));
  // all_of is true for an empty list: without this test "chez Madame", where only a civility was
  // heard, would match the first client.
  if (heard.empty() || name.empty()) return false;
  return std::all_of(heard.begin(), heard.end(), [&](const auto& w) { return name.count(w) > 0; });
}

// Halves round up, so 2,500 becomes 3,000; 400 rounds to 0 and is raised to 1,000, one whole unit.
std::int64_t whole_quantity(std::int64_t milli) { return std::max<std::int64_t>(1000, (milli + 500) / 1000 * 1000); }

}  // namespace

// "Pose d'évier" becomes "pose d evier". Separators vanish, and a label that cannot be decoded
// gives an empty string, which makes prepared leave the item out.
std::string fold_words(std::string_view text) {
  const auto points = decode_utf8(text);
  if (!points) return "";
  std::string out;
  for (const auto& t : tokens_of(*points)) {
    if (t.separator) continue;
    if (!out.empty()) out += ' ';
    out += t.folded;
  }
  return out;
}

// Each part yields at most one line. "Chez Mme Martin, 20 m² de peinture et deux portes" has three
// parts: the first names the client and gives no line, the second has the quantity 20,000 and the
// unit M2, the third the quantity 2,000. Without a single line there is no order, even when a
// client was found.
std::optional<HeardOrder> understand_order(std::string_view text, const std::vector<KnownItem>& catalog,
                                           const std::vector<KnownClient>& clients) {
  const auto points = decode_utf8(text);
  if (!points) return std::nullopt;
  const auto tokens = tokens_of(*points);
  const auto items = prepared(catalog);
  HeardOrder order;
  order.heard = encode_utf8(collapse_spaces(*points));
  bool client_done = false;

  // Parts of the order: between separators, "et" and "puis" (the "et" of "vingt et un" excepted).
  std::vector<std::vector<std::size_t>> parts(1);
  for (std::size_t i = 0; i < tokens.size(); ++i) {
    const auto& w = tokens[i].folded;
    // "vingt et un carreaux" stays whole because number words stand on both sides of "et"; in
    // "deux portes et une fenêtre" it follows "portes" and splits.
    const bool in_number = w == "et" && i > 0 && number_word(tokens[i - 1].folded) && i + 1 < tokens.size() &&
                           (tokens[i + 1].folded == "un" || tokens[i + 1].folded == "une");
    if (tokens[i].separator || ((w == "et" || w == "puis") && !in_number)) {
      // A new part opens only once the current one has words, so a comma followed by "et" does not
      // pile up empty parts.
      if (!parts.back().empty()) parts.emplace_back();
      continue;
    }
    parts.back().push_back(i);
  }

  for (auto& part : parts) {
    if (order.lines.size() >= kMaxHeardLines) break;
    // The client: what follows "chez" or "pour" in the first part that names one.
    if (!client_done) {
      const auto at = std::find_if(part.begin(), part.end(), [&](std::size_t i) {
        return tokens[i].folded == "chez" || tokens[i].folded == "pour";
      });
      // A "chez" or "pour" that ends its part names nobody and leaves the search open for the
      // later parts.
      if (at != part.end() && at + 1 != part.end()) {
        client_done = true;
        std::vector<std::string> heard;
        for (auto i = at + 1; i != part.end(); ++i)
          if (!civilities().count(tokens[*i].folded) && !stop_words().count(tokens[*i].folded))
            heard.push_back(tokens[*i].folded);
        const auto match =
            std::find_if(clients.begin(), clients.end(), [&](const auto& c) { return client_matches(c, heard); });
        if (match != clients.end()) order.client_id = match->id;
        else order.client_heard = original(*points, tokens[*(at + 1)].from, tokens[part.back()].to);
        // The words go whether or not a known client matched, so that a name does not slip into a
        // line's label.
        part.erase(at, part.end());
      }
    }
    if (part.empty()) continue;

    std::vector<Token> words;
    words.reserve(part.size());
    for (auto i : part) words.push_back(tokens[i]);
    std::optional<std::int64_t> qty;
    std::size_t after = 0;
    // The first number, wherever it stands, is the quantity, and `after` marks the place it left,
    // where the unit is looked for. "peinture 20 m2" leaves peinture and m2, with `after` at 1.
    // Erasing inside the loop is sound because setting `qty` ends it.
    for (std::size_t i = 0; i < words.size() && !qty; ++i) {
      if (auto d = digits_number(words[i].folded)) {
        qty = *d;
        words.erase(words.begin() + std::ptrdiff_t(i));
        after = i;
      } else if (number_word(words[i].folded) && number_word(words[i].folded) >= 0) {
        const auto [value, taken] = words_number(words, i);
        qty = value;
        words.erase(words.begin() + std::ptrdiff_t(i), words.begin() + std::ptrdiff_t(i + taken));
        after = i;
      }
    }
    const auto [unit, unit_taken] = unit_words(words, after);
    // Done before the leading stop words go, since dropping those would shift the place `after`
    // marks.
    words.erase(words.begin() + std::ptrdiff_t(after), words.begin() + std::ptrdiff_t(after + unit_taken));
    while (!words.empty() && stop_words().count(words.front().folded)) words.erase(words.begin());
    std::set<std::string> present;
    for (const auto& w : words)
      if (!stop_words().count(w.folded)) present.insert(singular(w.folded));
    // A part with nothing but a quantity and a unit, such as "20 m2", makes no line.
    if (present.empty()) continue;

    HeardLine line;
    // No number means one unit. The bounds are one thousandth and one million units, so a heard
    // zero becomes 1 here.
    line.qty_milli = std::clamp<std::int64_t>(qty.value_or(1000), 1, 1'000'000'000);
    if (const auto* item = best_item(items, present)) {
      line.catalog_item_id = item->id;
      line.label = item->label;
      line.unit = item->unit;
      line.unit_price_cents = item->unit_price_cents;
      line.vat_category = item->vat_category;
    } else {
      // Cut from the original text, from the first word left to the last, so that accents and
      // apostrophes survive in the label.
      line.label = capitalised(
          cut(decode_utf8(original(*points, words.front().from, words.back().to)).value_or(std::u32string()), 200));
      line.unit = unit.empty() ? "FORFAIT" : unit;
      line.vat_category = "NORMAL";
      ++order.unmatched_lines;
    }
    // Comes last because a matched item brings its own unit, and that unit decides whether 2,500
    // stays or becomes 3,000.
    if (!unit_allows_fractions(line.unit)) line.qty_milli = whole_quantity(line.qty_milli);
    order.lines.push_back(std::move(line));
  }
  if (order.lines.empty()) return std::nullopt;
  return order;
}

std::optional<HeardSuggestion> suggestion_of(std::string_view text, const std::vector<KnownItem>& catalog) {
  const auto points = decode_utf8(text);
  if (!points) return std::nullopt;
  const auto tokens = tokens_of(*points);
  // Singular forms, to be compared with catalog labels; `affirmed` keeps the words uncut, which is
  // why the keys below list plurals and feminines.
  std::set<std::string> words;
  // A key word counts unless "pas" or "jamais" comes just before it ("pas encore fini").
  std::set<std::string> affirmed;
  for (std::size_t i = 0; i < tokens.size(); ++i) {
    if (tokens[i].separator) continue;
    words.insert(singular(tokens[i].folded));
    bool denied = false;
    // Two tokens back, so "pas encore fini" denies "fini". A word denied in one place still counts
    // if it stands affirmed in another.
    for (std::size_t back = 1; back <= 2 && back <= i; ++back)
      denied = denied || tokens[i - back].folded == "pas" || tokens[i - back].folded == "jamais";
    if (!denied) affirmed.insert(tokens[i].folded);
  }
  auto any = [&](std::initializer_list<const char*> keys) {
    return std::any_of(keys.begin(), keys.end(), [&](const char* k) { return affirmed.count(k) > 0; });
  };
  HeardSuggestion s;
  s.summary = encode_utf8(cut(collapse_spaces(*points), kMaxSummaryChars));
  if (s.summary.empty()) return std::nullopt;
  // The order of the tests decides when several keys are present: "fuite, il manque un joint" is
  // an incident and brings no catalog item.
  if (any({"fuite", "fuites", "fuit", "inondation", "degat", "degats"})) {
    s.intent = "RESSOURCE";
    s.incident = true;
  } else if (any({"manque", "manquent", "manquait", "manquer"})) {
    s.intent = "RESSOURCE";
    // The prepared list is a temporary, but the pointer returned leads into `catalog` and stays
    // valid.
    if (const auto* item = best_item(prepared(catalog), words)) s.catalog_item_id = item->id;
  } else if (any({"devis"})) {
    s.intent = "OPPORTUNITE";
  } else if (any({"termine", "terminee", "termines", "terminees", "fini", "finie", "finis", "finies", "acheve",
                  "achevee"})) {
    s.intent = "STATUT";
    s.status_hint = "TERMINEE";
  } else if (any({"commence", "commencee", "commences", "demarre", "demarree", "debute", "debutee", "entame"})) {
    s.intent = "STATUT";
    s.status_hint = "COMMENCEE";
  } else {
    return std::nullopt;
  }
  return s;
}

}  // namespace pelmar
