#pragma once
// OFX statements (and QFX, the same format): OFX 2 is XML, read by pugixml without a DTD or any
// outside entity; OFX 1 is SGML whose leaf elements are left open, made well-formed first.
#include <optional>
#include <string>
#include <string_view>

#include "bank/statement.h"

namespace pelmar {

// OFX 1's SGML body as XML: each leaf element closed, a stray `&` escaped. Nothing when a tag is
// not an OFX name.
std::optional<std::string> ofx_sgml_to_xml(std::string_view sgml);

// The one statement of an OFX file, given as its bytes.
StatementRead read_ofx_statement(std::string_view bytes);

}  // namespace pelmar
