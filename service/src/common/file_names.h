#pragma once
// Names of the files the owner saves (a signed document, a folder's archive), made from titles the
// owner typed: characters file systems or mail headers refuse become spaces, white space runs
// collapse, and the name keeps at most 100 whole characters. The program names the same files by
// the same rule (contracts/signed_file_name.json holds the cases both check).
#include <cstdint>
#include <string>
#include <string_view>

namespace pelmar {

// The cleaned title without a final ".pdf", at most 100 characters; empty when nothing is left.
std::string clean_file_stem(std::string_view title);

// "Contrat: 2024/01.pdf" → "Contrat 2024 01 - signé.pdf" for a signed version (seq above 0).
std::string signed_file_name(std::string_view title, std::int64_t seq);

// "Dossier - {title}.zip", its title cleaned alike ("dossier" when nothing is left).
std::string folder_archive_name(std::string_view title);

// The Content-Disposition of a download under that name (RFC 6266): the name itself percent-encoded
// in UTF-8, and a plain ASCII one for older readers.
std::string attachment_disposition(std::string_view name);

}  // namespace pelmar
