#pragma once
// The structured invoice a Factur-X PDF carries as its embedded file `factur-x.xml`, read with
// qpdf (only ever in the file helper, for a file from outside).
#include <optional>
#include <string>
#include <string_view>

namespace pelmar::pdf {

inline constexpr const char* kFacturxFileName = "factur-x.xml";

// The XML, or nullopt for a PDF that does not open or carries none (bounded to `max_bytes`).
std::optional<std::string> facturx_xml(std::string_view pdf, std::size_t max_bytes);

}  // namespace pelmar::pdf
