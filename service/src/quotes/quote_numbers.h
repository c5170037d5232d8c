#pragma once
// Quote numbers `D-{YYYY}-{NNNN}`: per organisation and year, without gaps,
// taken inside the transaction that signs, so a failed signing takes none.
#include <cstdint>
#include <string>

#include "store/store.h"

namespace pelmar {

std::string next_quote_number(Db& db, const std::string& organization_id, int year);
std::string format_document_number(char prefix, int year, std::int64_t n);

}  // namespace pelmar
