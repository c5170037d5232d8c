#pragma once
// The work on files from outside that needs a library reading them (a deposited file's scan, a
// PDF's checks before import, the signing of a PDF), done by the helper program
// `pelmar-file-helper` beside the service's executable, each time in a process of its own bounded
// in processor time, memory and wall time: whatever a file does to the libraries, the service
// goes on, and it never reads a PDF itself.
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "files/file_scan.h"
#include "pdf/pdf_examine.h"
#include "pdf/pdf_signing.h"

namespace pelmar {

// The helper could not be run, or was busy with other files for too long.
struct HelperUnavailable {};

std::variant<ScanVerdict, HelperUnavailable> scan_file_apart(std::string_view bytes);

std::variant<pdf::PdfFacts, pdf::PdfRefusal, HelperUnavailable> examine_pdf_apart(std::string_view pdf, int max_pages);

// The `factur-x.xml` a received PDF carries, or Missing when it opens to none (or past the bound).
struct FacturxMissing {};
inline constexpr std::size_t kFacturxXmlMax = 2 * 1024 * 1024;
std::variant<std::string, FacturxMissing, HelperUnavailable> facturx_xml_apart(std::string_view pdf);

// A signed file larger than `max_bytes` is not kept: it comes back as TooLarge.
struct SignedPdf {
  enum class Outcome { Signed, Unreadable, PageUnknown, TooLarge, Unavailable } outcome;
  std::string bytes;
};
SignedPdf sign_pdf_apart(std::string_view base, const std::vector<pdf::Placement>& placements, const pdf::BlockArt& art,
                         size_t max_bytes);

// What goes through the helper's standard input and output, shared with the helper's own code.
namespace helper_wire {
nlohmann::json facts_json(const pdf::PdfFacts& facts);
pdf::PdfFacts facts_of(const nlohmann::json& j);
nlohmann::json placement_json(const pdf::Placement& p);
std::optional<pdf::Placement> placement_of(const nlohmann::json& j);
}  // namespace helper_wire

}  // namespace pelmar
