#pragma once
// The stand-in's reader of old invoices: the text of a PDF's text objects, read into
// an `InvoiceReading`, from which the working-habits prefill is derived. Deterministic
// and local, so that tests know what it will read.
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pelmar {

// The text lines shown by the PDF's content streams (plain or deflated), in drawing order.
std::vector<std::string> pdf_text_lines(std::string_view pdf);
// `InvoiceReading` of those lines: the kind, the sold lines with their unit price as
// printed, and the form of address.
nlohmann::json read_invoice_lines(const std::vector<std::string>& lines);
// The answer of the proposal: `ok` with `extraction`, or `ok` false with `reason`.
nlohmann::json extraction_of(const nlohmann::json& reading, bool any_text);

}  // namespace pelmar
