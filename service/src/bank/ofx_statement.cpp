/*
 * Reads an OFX statement, in its SGML or its XML form, into dated operations in cents. Both forms
 * are first brought to UTF-8 XML, the SGML one by writing the end tags it leaves out, so a single
 * pass over the pugixml tree serves both. A file with no statement or with several ends with an
 * error code, while an unreadable transaction is only listed among the errors and the others are
 * kept.
 */
#include "bank/ofx_statement.h"

#include <cctype>
#include <pugixml.hpp>
#include <vector>

#include "bank/statement_values.h"
#include "bank/text_encoding.h"

namespace pelmar {

namespace {
bool name_char(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '_'; }

bool space(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

std::string_view trimmed(std::string_view s) {
  while (!s.empty() && space(s.front())) s.remove_prefix(1);
  while (!s.empty() && space(s.back())) s.remove_suffix(1);
  return s;
}

// `&` stays only where it starts an entity; `<` cannot occur in a text.
void append_escaped(std::string& out, std::string_view text) {
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '&') {
      out.push_back(text[i]);
      continue;
    }
    // One to ten letters or digits closed by `;` count as an entity, with an optional `#` before
    // them: `&#39;` stays as it is, while the `&` of `R&D` is escaped.
    size_t j = i + 1;
    if (j < text.size() && text[j] == '#') ++j;
    const size_t start = j;
    while (j < text.size() && std::isalnum(static_cast<unsigned char>(text[j])) && j - start < 10) ++j;
    const bool entity = j > start && j < text.size() && text[j] == ';';
    out += entity ? "&" : "&amp;";
  }
}

// The OFX 1 header (`NAME:VALUE` lines before the first tag) names the charset of what follows.
std::string sgml_charset(std::string_view header) {
  std::string charset, encoding;
  size_t at = 0;
  while (at < header.size()) {
    size_t end = header.find('\n', at);
    if (end == std::string_view::npos) end = header.size();
    const auto line = trimmed(header.substr(at, end - at));
    const size_t colon = line.find(':');
    if (colon != std::string_view::npos) {
      std::string key(trimmed(line.substr(0, colon))), value(trimmed(line.substr(colon + 1)));
      for (auto& c : key) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
      for (auto& c : value) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
      if (key == "CHARSET") charset = value;
      if (key == "ENCODING") encoding = value;
    }
    at = end + 1;
  }
  // UTF-8 is tested first, so it wins whichever of the two keys names it. A header with neither
  // key, or with values not listed here, falls through to Windows-1252.
  if (encoding == "UTF-8" || encoding == "UTF8" || charset == "UTF-8") return "UTF-8";
  if (charset == "8859-1" || charset == "ISO-8859-1") return "ISO-8859-1";
  if (charset == "8859-15" || charset == "ISO-8859-15") return "ISO-8859-15";
  return "WINDOWS-1252";
}

// pugixml answers a missing child with an empty node and empty text, so an absent element reads as
// an empty string and needs no test of its own.
std::string child_text(const pugi::xml_node& node, const char* name) {
  return std::string(trimmed(node.child(name).text().get()));
}

// Only the first eight digits count: `20261031120000[+1:CET]` is read as 2026-10-31, the time and
// zone being dropped without shifting the day.
std::optional<std::string> ofx_day(const std::string& text) {
  if (text.size() < 8) return std::nullopt;
  const auto digits = text.substr(0, 8);
  for (char c : digits)
    if (!std::isdigit(static_cast<unsigned char>(c))) return std::nullopt;
  return read_statement_date(digits.substr(0, 4) + "-" + digits.substr(4, 2) + "-" + digits.substr(6, 2));
}

// Every element named `name` under `root`, walked without recursion.
std::vector<pugi::xml_node> elements_named(const pugi::xml_node& root, const char* name) {
  std::vector<pugi::xml_node> found;
  pugi::xml_node node = root.first_child();
  // Goes down to the first child, or else climbs until an ancestor has a next sibling; coming back
  // to `root` ends the walk, so nothing outside it is visited. Deep nesting in a file costs no
  // stack this way.
  while (node) {
    if (node.type() == pugi::node_element && std::string_view(node.name()) == name) found.push_back(node);
    if (node.first_child()) {
      node = node.first_child();
      continue;
    }
    while (node && !node.next_sibling() && node != root) node = node.parent();
    if (!node || node == root) break;
    node = node.next_sibling();
  }
  return found;
}
}  // namespace

// A leaf is an opening tag followed by text, and its end tag is written when the next tag turns
// up. `<TRNAMT>-12.50<FITID>A1</STMTTRN>` becomes
// `<TRNAMT>-12.50</TRNAMT><FITID>A1</FITID></STMTTRN>`. Returns nothing when there is no tag, a
// tag is not closed by `>`, or its name is refused.
std::optional<std::string> ofx_sgml_to_xml(std::string_view sgml) {
  std::string out;
  out.reserve(sgml.size() + sgml.size() / 2);
  std::string open_leaf;  // a leaf element whose text is written and whose end is not
  size_t at = sgml.find('<');
  if (at == std::string_view::npos) return std::nullopt;
  while (at < sgml.size()) {
    const size_t close = sgml.find('>', at);
    if (close == std::string_view::npos) return std::nullopt;
    auto tag = sgml.substr(at + 1, close - at - 1);
    const bool ending = !tag.empty() && tag[0] == '/';
    if (ending) tag.remove_prefix(1);
    // Only bare names are accepted, so a tag with attributes, a comment or a self-closing tag
    // makes the whole text unreadable.
    if (tag.empty() || tag.size() > 64) return std::nullopt;
    for (char c : tag)
      if (!name_char(c)) return std::nullopt;
    const size_t next = std::min(sgml.find('<', close + 1), sgml.size());
    const auto text = trimmed(sgml.substr(close + 1, next - close - 1));
    if (!open_leaf.empty()) {
      out += "</" + open_leaf + ">";
      // The leaf's end was written just above, so the file's own end tag is skipped; copying it
      // would close the element twice.
      const bool closes_leaf = ending && tag == open_leaf;
      open_leaf.clear();
      if (closes_leaf) {
        at = next;
        continue;
      }
    }
    out += ending ? "</" : "<";
    out += tag;
    out += ">";
    if (!text.empty()) {
      append_escaped(out, text);
      // A tag without text is treated as a container, whose end tag has to come from the file
      // itself.
      if (!ending) open_leaf = std::string(tag);
    }
    at = next;
  }
  if (!open_leaf.empty()) out += "</" + open_leaf + ">";
  return out;
}

StatementRead read_ofx_statement(std::string_view bytes) {
  StatementRead out;
  out.reading.format = "OFX";
  auto start = bytes;
  // The byte order mark has to go before the test on `<`, or an XML file starting with one would
  // be taken for the SGML form.
  if (start.starts_with("\xEF\xBB\xBF")) start.remove_prefix(3);
  start = trimmed(start);

  std::string xml;
  if (start.starts_with("<")) {
    // OFX 2: the XML declaration names its encoding; pugixml reads UTF-8.
    const size_t end = start.find("?>");
    std::string declaration(start.substr(0, end == std::string_view::npos ? 0 : end));
    for (auto& c : declaration) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    const bool latin = declaration.find("1252") != std::string::npos || declaration.find("8859-1") != std::string::npos;
    xml = latin ? convert_to_utf8(start, "WINDOWS-1252") : statement_text_utf8(start);
    const size_t decl_end = xml.find("?>");
    // The text is UTF-8 by now, while the declaration may still name the encoding it had before.
    if (xml.starts_with("<?xml") && decl_end != std::string::npos) xml.erase(0, decl_end + 2);
  } else {
    const size_t body = start.find('<');
    if (body == std::string_view::npos) {
      out.error = "PAS_UN_RELEVE";
      return out;
    }
    // OFX 1 says its charset in the header; UTF-8 files still have their bytes checked.
    const auto charset = sgml_charset(start.substr(0, body));
    const auto text = charset == "UTF-8" ? statement_text_utf8(start.substr(body))
                                         : convert_to_utf8(start.substr(body), charset.c_str());
    auto converted = ofx_sgml_to_xml(text);
    if (!converted) {
      out.error = "ILLISIBLE";
      return out;
    }
    xml = std::move(*converted);
  }

  pugi::xml_document doc;
  const auto parsed = doc.load_buffer(xml.data(), xml.size(), pugi::parse_default, pugi::encoding_utf8);
  if (!parsed) {
    out.error = "ILLISIBLE";
    return out;
  }
  // Bank and card statements are counted together, so a file with one of each is refused as
  // holding several accounts.
  auto statements = elements_named(doc, "STMTRS");
  for (const auto& card : elements_named(doc, "CCSTMTRS")) statements.push_back(card);
  if (statements.empty()) {
    out.error = "PAS_UN_RELEVE";
    return out;
  }
  if (statements.size() > 1) {
    out.error = "PLUSIEURS_COMPTES";
    return out;
  }
  const auto statement = statements.front();
  // Without this element pugixml gives an empty node: the period dates read as absent and the loop
  // runs zero times, so the result has no operations but no error either.
  const auto list = statement.child("BANKTRANLIST");
  auto& reading = out.reading;
  const auto period_start = ofx_day(child_text(list, "DTSTART"));
  const auto period_end = ofx_day(child_text(list, "DTEND"));
  // Counts refused transactions too, so the number in an error is the transaction's place in the
  // list, from zero.
  int row = 0;
  for (const auto& t : list.children("STMTTRN")) {
    const int this_row = row++;
    const auto day = ofx_day(child_text(t, "DTPOSTED"));
    if (!day) {
      reading.errors.push_back({this_row, "DATE_ILLISIBLE"});
      continue;
    }
    const auto cents = read_statement_amount(child_text(t, "TRNAMT"));
    if (!cents) {
      reading.errors.push_back({this_row, "MONTANT_ILLISIBLE"});
      continue;
    }
    if (*cents == 0) {
      reading.errors.push_back({this_row, "MONTANT_NUL"});
      continue;
    }
    auto label = fold_statement_label(child_text(t, "NAME") + " " + child_text(t, "MEMO"), kStatementLabelMax);
    if (label.empty()) label = "Sans libellé";
    // An empty reference is kept as none, so that transactions without a FITID do not appear to
    // share one.
    const auto ref = fold_statement_label(child_text(t, "FITID"), kStatementRefMax);
    reading.lines.push_back({*day, std::move(label), *cents, ref.empty() ? std::nullopt : std::optional(ref)});
    if (reading.lines.size() > kStatementMaxLines) {
      out.error = "TROP_DE_LIGNES";
      return out;
    }
  }
  // The period stated by the bank is used only if both dates can be read and are in order;
  // otherwise it is worked out from the accepted lines.
  if (period_start && period_end && *period_start <= *period_end) {
    reading.period = StatementPeriod{*period_start, *period_end};
  } else {
    reading.period = statement_period(reading.lines);
  }
  const auto ledger = statement.child("LEDGERBAL");
  const auto balance_cents = read_statement_amount(child_text(ledger, "BALAMT"));
  const auto balance_on = ofx_day(child_text(ledger, "DTASOF"));
  // An amount without its date, or a date without its amount, leaves the balance unset.
  if (balance_cents && balance_on) reading.balance = StatementBalance{*balance_cents, *balance_on};
  return out;
}

}  // namespace pelmar
