#pragma once
// The company stamp, drawn from the saved identity: legal name, address, legal form and SIRET.
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "pdf/signature_blocks.h"

namespace pelmar {

// A PNG file with a transparent background, the lines in blue ink inside a rounded frame.
std::string render_stamp(const nlohmann::json& identity);
// The same lines as text, for the stamp a signed document's full block carries.
std::vector<pdf::StampLine> stamp_lines(const nlohmann::json& identity);

}  // namespace pelmar
