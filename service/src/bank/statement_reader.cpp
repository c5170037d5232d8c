/*
 * Tells the format of a bank statement from its bytes and hands them to the OFX or CSV reader. The
 * tests run in order: size, emptiness, PDF, OFX, then zero bytes. CSV is what remains, since it
 * has no signature of its own.
 */
#include "bank/statement_reader.h"

#include <cctype>

#include "bank/csv_statement.h"
#include "bank/ofx_statement.h"
#include "bank/text_encoding.h"

namespace pelmar {

namespace {
std::string_view after_mark_and_space(std::string_view bytes) {
  if (bytes.starts_with("\xEF\xBB\xBF")) bytes.remove_prefix(3);
  while (!bytes.empty() && std::isspace(static_cast<unsigned char>(bytes.front()))) bytes.remove_prefix(1);
  return bytes;
}

// `word` must be in capitals, since only `text` is raised: "<?xml" matches "<?XML".
bool starts_with_word(std::string_view text, std::string_view word) {
  if (text.size() < word.size()) return false;
  for (size_t i = 0; i < word.size(); ++i)
    if (std::toupper(static_cast<unsigned char>(text[i])) != word[i]) return false;
  return true;
}
}  // namespace

StatementRead read_statement(std::string_view bytes, const std::optional<CsvMapping>& mapping) {
  StatementRead out;
  if (bytes.size() > kStatementMaxBytes) {
    out.error = "TROP_LONG";
    return out;
  }
  const auto head = after_mark_and_space(bytes);
  if (head.empty()) {
    out.error = "PAS_UN_RELEVE";
    return out;
  }
  if (head.starts_with("%PDF-")) {
    // PDF statements are read by the assistant of the hosted service, which this stand-in lacks.
    out.error = "INDISPONIBLE";
    return out;
  }
  if (starts_with_word(head, "OFXHEADER") || starts_with_word(head, "<?XML") || starts_with_word(head, "<OFX"))
    return read_ofx_statement(bytes);
  // CSV is text, so a zero byte rules it out; UTF-16 is refused here too, as its ASCII characters
  // carry one each.
  if (bytes.find('\0') != std::string_view::npos) {
    out.error = "PAS_UN_RELEVE";
    return out;
  }
  return read_csv_statement(statement_text_utf8(bytes), mapping);
}

}  // namespace pelmar
