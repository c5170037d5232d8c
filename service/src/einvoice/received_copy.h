#pragma once
// A readable copy of a supplier invoice that came as bare XML: what was read back, printed by the
// service's own renderer, so that the owner always has a document to look at.
#include <string>

#include "einvoice/cii_reader.h"

namespace pelmar {

std::string received_copy_pdf(const CiiInvoice& invoice);

}  // namespace pelmar
