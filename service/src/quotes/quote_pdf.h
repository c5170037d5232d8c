#pragma once
// The printed quote: what a signed quote shows its client, gathered into a
// plain record, then set out as a document and rendered as a PDF.
#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "documents/printed_document.h"
#include "pdf/pdf_document.h"

namespace pelmar {

struct QuotePrint {
  std::string number;     // D-YYYY-NNNN
  std::string signed_on;  // calendar date
  std::optional<std::string> valid_until;
  std::string seller_name;
  std::vector<std::string> seller_lines;  // address, identifiers, contact
  std::string client_name;
  std::vector<std::string> client_lines;
  std::optional<std::string> site;
  std::vector<PrintedLine> lines;
  bool charges_vat = true;
  std::vector<RateRow> by_rate;
  std::int64_t total_ht_cents = 0;
  std::int64_t total_vat_cents = 0;
  std::int64_t total_ttc_cents = 0;
  std::optional<std::int64_t> deposit_bp;
  std::optional<std::int64_t> deposit_cents;
  std::optional<std::string> payment_terms;
  bool free_quote = false;
  std::optional<std::string> note;
  std::vector<std::string> legal_mentions;
  std::string signature_png;  // empty when none
  std::string stamp_png;
};

pdf::Document quote_document(const QuotePrint& quote);
std::string render_quote_pdf(const QuotePrint& quote);
// The print as a signed quote keeps it, in one JSON form; the images are not in it (kept as blobs).
nlohmann::json quote_print_json(const QuotePrint& quote);
QuotePrint quote_print_of(const nlohmann::json& kept);

// "Devis-{number}.pdf", cleaned; "devis.pdf" without a number.
std::string quote_attachment_name(const std::optional<std::string>& number);

}  // namespace pelmar
