/*
 * Works out from a client's free text who is asking, for what, how much and when, using patterns
 * and the organisation's catalog. understand_request leads: it folds the text to lower case
 * without accents, takes the contact from a forwarded header or the known sender, then collects
 * lines from the form, from catalog labels found in the text and from leftover counted words. Each
 * pass marks the ranges it has used, so a later one does not read the same words again; the order
 * of the passes therefore matters. Quantities are whole thousandths, so 2500 stands for 2.5.
 */
#include "requests/request_reading.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <regex>
#include <set>

#include "common/utf.h"
#include "requests/request_limits.h"

namespace pelmar {

namespace {
using namespace request_limits;

// Lines longer than this are no sentence of a client's: they are left out before any pattern.
constexpr size_t kLongestReadLine = 4096;

// Gives 0 for a letter it does not fold; fold_text then handles the character itself.
char fold_letter(char32_t c) {
  switch (c) {
    case U'à':
    case U'â':
    case U'ä':
    case U'á':
    case U'À':
    case U'Â':
    case U'Ä':
    case U'Á': return 'a';
    case U'ç':
    case U'Ç': return 'c';
    case U'é':
    case U'è':
    case U'ê':
    case U'ë':
    case U'É':
    case U'È':
    case U'Ê':
    case U'Ë': return 'e';
    case U'î':
    case U'ï':
    case U'í':
    case U'Î':
    case U'Ï': return 'i';
    case U'ô':
    case U'ö':
    case U'ó':
    case U'Ô':
    case U'Ö': return 'o';
    case U'ù':
    case U'û':
    case U'ü':
    case U'ú':
    case U'Ù':
    case U'Û':
    case U'Ü': return 'u';
    case U'ÿ':
    case U'Ÿ': return 'y';
    case U'ñ':
    case U'Ñ': return 'n';
    default: return 0;
  }
}

// Bytes from 0x80 up belong to characters that fold_text left as UTF-8, so they count as letters
// here. The cast is needed because isalnum is undefined for negative values.
bool is_word_char(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) || static_cast<unsigned char>(c) >= 0x80;
}
bool is_letter(char c) { return std::isalpha(static_cast<unsigned char>(c)) || static_cast<unsigned char>(c) >= 0x80; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

std::string trimmed(std::string_view s) {
  const auto first = s.find_first_not_of(" \t\r\n\"'");
  if (first == std::string_view::npos) return {};
  const auto last = s.find_last_not_of(" \t\r\n\"'");
  return std::string(s.substr(first, last - first + 1));
}

// A text cut to `max` characters as the program counts them, on a whole character.
std::string cut(std::string_view text, size_t max) {
  auto decoded = decode_utf8(text);
  if (!decoded) return {};
  std::u32string out;
  size_t units = 0;
  for (char32_t c : *decoded) {
    // A character above 0xFFFF counts as two, as in UTF-16. With a max of 3, two such characters
    // are cut to one, since the second would reach 4.
    const size_t n = c > 0xFFFF ? 2 : 1;
    if (units + n > max) break;
    units += n;
    out.push_back(c);
  }
  return encode_utf8(out);
}

// The views point into text, which must outlive them. An empty text gives one empty line, and a
// text ending in a line feed gives an empty last line.
std::vector<std::string_view> lines_of(std::string_view text) {
  std::vector<std::string_view> lines;
  size_t start = 0;
  while (start <= text.size()) {
    auto end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

// Expects a line already folded: "Envoyé :" is recognised only as "envoye :". A leading ">" from
// quoting is allowed.
bool is_header_line(std::string_view folded_line) {
  static const std::regex header(R"(^\s*>?\s*(de|from|a|to|cc|objet|subject|date|envoye|sent|le .* a ecrit)\s*:)");
  return std::regex_search(folded_line.begin(), folded_line.end(), header);
}

const std::regex& email_pattern() {
  static const std::regex p(R"([a-z0-9._%+-]+@[a-z0-9-]+(\.[a-z0-9-]+)*\.[a-z]{2,})", std::regex::icase);
  return p;
}
const std::regex& phone_pattern() {
  // An international prefix, optionally followed by (0), or a single 0; then one digit from 1 to 9
  // and four pairs, which may be set apart by a space, dot or hyphen.
  static const std::regex p(R"((\+[0-9]{2,3}[ .]?(\(0\)[ .]?)?|0)[1-9]([ .-]?[0-9]{2}){4})");
  return p;
}

// Words after a number that are about time, money or places, not things to provide.
const std::set<std::string, std::less<>>& common_words() {
  // Compared with folded text, so entries have to be in lower case and without accents, like
  // "fevrier".
  static const std::set<std::string, std::less<>> words{
      "jour",      "jours",   "semaine",  "semaines", "mois",     "annee",       "annees",    "heure",    "heures",
      "minute",    "minutes", "euro",     "euros",    "fois",     "personne",    "personnes", "rue",      "avenue",
      "boulevard", "chemin",  "place",    "allee",    "impasse",  "route",       "quai",      "janvier",  "fevrier",
      "mars",      "avril",   "juin",     "juillet",  "aout",     "septembre",   "octobre",   "novembre", "decembre",
      "lundi",     "mardi",   "mercredi", "jeudi",    "vendredi", "samedi",      "dimanche",  "etage",    "etages",
      "maximum",   "minimum", "environ",  "merci",    "bonjour",  "cordialement"};
  return words;
}

struct Found {
  std::optional<std::int64_t> qty_milli;
};

// The number written just before the label (skipping spaces and "x"), else just after it
// (skipping spaces, ":", "x" and "de").
std::optional<std::int64_t> number_next_to(std::string_view text, size_t start, size_t end) {
  // Before: "12 tuiles", "2 x débouchage", "3 m2 de pose", "10 kg d'enduit".
  static const std::regex before(
      R"((^|[^0-9a-z.,])([0-9]+([.,][0-9]+)?) *(x *)?((m2|m3|ml|m|kg|l|h|heures?|metres?|litres?|pieces?) *)?(de |d')?$)");
  // Only the 40 bytes before the label are searched, and the pattern's end anchor ties the number
  // to the label. For "3 m2 de pose" the head is "3 m2 de " and group 2 is "3", giving 3000; the 2
  // of "m2" is not taken because a letter precedes it.
  const size_t from = start > 40 ? start - 40 : 0;
  std::cmatch m;
  const auto head = text.substr(from, start - from);
  if (std::regex_search(head.begin(), head.end(), m, before))
    if (auto q = quantity_milli(m[2].str())) return q;
  // After.
  size_t k = end;
  while (k < text.size() && (text[k] == ' ' || text[k] == ':' || text[k] == 'x' || text[k] == '*')) ++k;
  size_t l = k;
  while (l < text.size() && (is_digit(text[l]) || text[l] == ',' || text[l] == '.')) ++l;
  while (l > k && !is_digit(text[l - 1])) --l;
  // In "pose : 12, merci" the scan takes "12," and steps back to "12", giving 12000. A number
  // stuck to a letter other than x, as in "pose 3m", is not taken.
  if (l > k && (l == text.size() || !is_letter(text[l]) || text[l] == 'x'))
    if (auto q = quantity_milli(text.substr(k, l - k))) return q;
  return std::nullopt;
}

// Lines beyond kReadingLines are dropped silently, so those added first, from the form, have
// priority.
void add_line(std::vector<ReadLine>& lines, ReadLine line) {
  if (lines.size() >= kReadingLines) return;
  line.label = cut(line.label, kLabelChars);
  lines.push_back(std::move(line));
}

// A date wins over "cette semaine", and that over "ce mois", wherever they stand in the text. With
// none of them the default Wished is returned.
Wished wished_in(std::string_view folded, DayNumber today) {
  static const std::regex on_date(R"(\ble ([0-9]{1,2})/([0-9]{1,2})\b)");
  std::cmatch m;
  for (auto line : lines_of(folded)) {
    if (line.size() > kLongestReadLine) continue;
    if (std::regex_search(line.begin(), line.end(), m, on_date)) {
      const int day = std::stoi(m[1].str()), month = std::stoi(m[2].str());
      const auto year = int(date::year_month_day(date::sys_days(date::days(today))).year());
      // The text gives no year, so the first one that puts the day on or after today is taken: on
      // 20 December, "le 10/1" means January of the next year. Days that parse_day rejects are
      // passed over. The pattern allows two digits each for day and month, so the text fits the 11
      // bytes.
      for (int y : {year, year + 1}) {
        char text[11];
        std::snprintf(text, sizeof text, "%04d-%02d-%02d", y, month, day);
        const auto d = parse_day(text);
        if (d && *d >= today) return {"DATE", d};
      }
    }
  }
  if (folded.find("cette semaine") != std::string_view::npos) return {"SEMAINE", std::nullopt};
  if (folded.find("ce mois") != std::string_view::npos) return {"MOIS", std::nullopt};
  return {};
}
}  // namespace

// The result can be shorter than the input, since a two-byte "é" becomes one "e"; positions found
// in folded text do not apply to the original.
std::string fold_text(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c < 0x80) {
      out.push_back(char(std::tolower(c)));
      ++i;
      continue;
    }
    // The length comes from the lead byte. A stray byte counts as one and is copied unchanged, as
    // is a character without a folded form, so malformed input passes through without stopping the
    // loop.
    const size_t n = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
    const auto piece = text.substr(i, n);
    const auto decoded = decode_utf8(piece);
    if (decoded && decoded->size() == 1) {
      if (const char folded = fold_letter((*decoded)[0])) {
        out.push_back(folded);
        i += n;
        continue;
      }
      if ((*decoded)[0] == U'œ' || (*decoded)[0] == U'Œ') {
        out += "oe";
        i += n;
        continue;
      }
    }
    out.append(piece);
    i += n;
  }
  return out;
}

// Reads the original text rather than the folded one, so the name keeps its capitals and accents.
// The first De or From line that yields a name or an e-mail wins.
std::optional<RequestContact> forwarded_sender(std::string_view text) {
  static const std::regex sender_line(R"(^\s*>?\s*(De|From)\s*:\s*(.+?)\s*$)", std::regex::icase);
  for (auto line : lines_of(text)) {
    if (line.size() > kLongestReadLine) continue;
    std::cmatch m;
    if (!std::regex_match(line.begin(), line.end(), m, sender_line)) continue;
    const std::string value = m[2].str();
    RequestContact c;
    std::smatch e;
    if (std::regex_search(value, e, email_pattern())) c.email = fold_text(e.str());
    const auto lt = value.find('<');
    // With a "<", the name is what stands before it. Without one, the whole value is a name only
    // if no e-mail was found in it.
    std::string name = trimmed(lt == std::string::npos ? (c.email ? "" : value) : value.substr(0, lt));
    if (!name.empty() && name.find('@') == std::string::npos) c.name = cut(name, kNameChars);
    if (c.name || c.email) return c;
  }
  return std::nullopt;
}

// "2,5" gives whole 2 and frac 5, padded to 500, hence 2500. Zero, a sign, a second separator or a
// text without digits gives no quantity.
std::optional<std::int64_t> quantity_milli(std::string_view typed) {
  std::string t = trimmed(typed);
  if (t.empty() || t.size() > kQtyChars) return std::nullopt;
  std::int64_t whole = 0, frac = 0;
  int frac_digits = 0;
  bool in_frac = false, any = false;
  for (char c : t) {
    if (c == ',' || c == '.') {
      if (in_frac) return std::nullopt;
      in_frac = true;
      continue;
    }
    if (!is_digit(c)) return std::nullopt;
    any = true;
    if (in_frac) {
      // A fourth decimal is refused, not rounded.
      if (++frac_digits > 3) return std::nullopt;
      frac = frac * 10 + (c - '0');
    } else {
      whole = whole * 10 + (c - '0');
      // Checked at each digit, which keeps the later multiplication by 1000 far from overflowing.
      if (whole > 1000000) return std::nullopt;
    }
  }
  if (!any) return std::nullopt;
  while (frac_digits++ < 3) frac *= 10;
  const auto milli = whole * 1000 + frac;
  return milli > 0 ? std::optional(milli) : std::nullopt;
}

Understood understand_request(std::string_view wanted, const std::optional<RequestContact>& sender,
                              const std::vector<FormLine>& form_lines, const std::optional<Wished>& given_wished,
                              const std::vector<CatalogEntry>& catalog, DayNumber today) {
  Understood u;
  const std::string folded = fold_text(wanted);

  // Contact: the forwarded block names the client; the message's own sender is the one forwarding.
  if (auto fwd = forwarded_sender(wanted)) u.contact = *fwd;
  else if (sender) u.contact = *sender;
  // Only the address and phone are completed from the sender: beside a forwarded block, the
  // sender's name and e-mail would be those of whoever forwarded the message.
  if (sender && !u.contact.address) u.contact.address = sender->address;
  if (sender && !u.contact.phone) u.contact.phone = sender->phone;

  // The text's own lines, headers of the forwarded blocks aside.
  std::string body;
  for (auto line : lines_of(folded)) {
    if (line.size() > kLongestReadLine || is_header_line(line)) {
      // A dropped line still leaves its line feed, so text above and below it cannot join into one
      // match.
      body.push_back('\n');
      continue;
    }
    body.append(line);
    body.push_back('\n');
  }
  std::vector<std::pair<size_t, size_t>> covered;  // what is no article's word: contacts, labels
  // Each pattern is a single static object, so comparing addresses tells which one is at work.
  // Matches are marked as covered even when the contact is already known, which keeps a phone's
  // digits from being read as quantities.
  for (const auto* pattern : {&email_pattern(), &phone_pattern()}) {
    for (std::sregex_iterator it(body.begin(), body.end(), *pattern), end; it != end; ++it) {
      covered.emplace_back(size_t(it->position()), size_t(it->position() + it->length()));
      if (pattern == &email_pattern() && !u.contact.email) u.contact.email = it->str();
      if (pattern == &phone_pattern() && !u.contact.phone) u.contact.phone = it->str();
    }
  }

  for (const auto& line : form_lines) {
    const auto item = std::find_if(catalog.begin(), catalog.end(), [&](const auto& c) { return c.id == line.item_id; });
    // An id that is not in the catalog is skipped; label and unit come from the catalog, not from
    // the form.
    if (item == catalog.end()) continue;
    add_line(u.lines, {item->id, item->label, quantity_milli(line.qty), item->unit});
  }

  // The catalog's labels, longest first, so that "pose de carrelage" wins over "carrelage".
  std::vector<const CatalogEntry*> by_length;
  by_length.reserve(catalog.size());
  for (const auto& c : catalog) by_length.push_back(&c);
  std::stable_sort(by_length.begin(), by_length.end(),
                   [](const auto* a, const auto* b) { return a->label.size() > b->label.size(); });
  for (const auto* item : by_length) {
    const auto label = fold_text(trimmed(item->label));
    // An empty label would match at every position, and a single letter nearly as often.
    if (label.size() < 2) continue;
    const bool ticked =
        std::any_of(u.lines.begin(), u.lines.end(), [&](const auto& l) { return l.item_id == item->id; });
    std::optional<ReadLine> found;
    for (size_t at = body.find(label); at != std::string::npos; at = body.find(label, at + 1)) {
      const size_t end = at + label.size();
      // The label has to stand as a word of its own, save for a plural s: "tuile" is found in
      // "tuiles" but not in "tuilerie".
      if ((at > 0 && is_word_char(body[at - 1])) || (end < body.size() && is_letter(body[end]) && body[end] != 's'))
        continue;
      const bool inside =
          std::any_of(covered.begin(), covered.end(), [&](const auto& r) { return at < r.second && end > r.first; });
      if (inside) continue;
      // Marked even for an article already ticked on the form, so its words are not taken for a
      // shorter label or a counted word.
      covered.emplace_back(at, end);
      auto qty = number_next_to(body, at, end);
      // One line per article: the first mention is kept unless it has no number and a later one
      // has. "Tuiles cassées, il faut 12 tuiles" gives 12000.
      if (!found || (!found->qty_milli && qty)) found = ReadLine{item->id, item->label, qty, item->unit};
    }
    if (found && !ticked) add_line(u.lines, *found);
  }

  // A number followed by a word that names nothing of the catalog: something asked for all the same.
  static const std::regex counted(R"((^|[^0-9/:.,h+])([0-9]{1,4}) +([a-z]{4,}( [a-z]{4,})?))");
  for (std::sregex_iterator it(body.begin(), body.end(), counted), end; it != end; ++it) {
    // The range runs from the number to the end of the last matched word, so "12 tuiles" overlaps
    // the covered label and is not added a second time.
    const size_t at = size_t(it->position(2));
    const size_t word_end = size_t(it->position(3) + it->length(3));
    const bool inside =
        std::any_of(covered.begin(), covered.end(), [&](const auto& r) { return at < r.second && word_end > r.first; });
    if (inside) continue;
    // Only the first word becomes the label: "4 volets roulants" gives "volets" with 4000, and
    // neither article id nor unit.
    const std::string word = (*it)[3].str().substr(0, (*it)[3].str().find(' '));
    if (common_words().count(word)) continue;
    add_line(u.lines, {std::nullopt, word, quantity_milli((*it)[2].str()), std::nullopt});
  }

  // A wish chosen on the form outranks anything the text says.
  u.wished = given_wished ? *given_wished : wished_in(folded, today);
  return u;
}

}  // namespace pelmar
