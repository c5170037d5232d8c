#pragma once
// The stand-in's reader of old invoices: the text lines a PDF shows (pdf/pdf_text.h), read
// into an `InvoiceReading`, from which the working-habits prefill is derived. Deterministic
// and local, so that tests know what it will read.
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace pelmar {

// `InvoiceReading` of those lines: the kind, the sold lines with their unit price as
// printed, and the form of address.
nlohmann::json read_invoice_lines(const std::vector<std::string>& lines);
// The answer of the proposal: `ok` with `extraction`, or `ok` false with `reason`.
nlohmann::json extraction_of(const nlohmann::json& reading, bool any_text);

}  // namespace pelmar
