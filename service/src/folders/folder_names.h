#pragma once
// Names of a folder's files when they leave it (the archive's entries), made from the piece's
// label the way the program names a piece's download: accents removed, every run of other
// characters than ASCII letters and digits turned into "-", at most 60 characters.
#include <cstdint>
#include <string>
#include <string_view>

namespace pelmar {

// "Pièce d'identité" → "Piece-d-identite"; "piece" when nothing is left.
std::string piece_file_stem(std::string_view label);

}  // namespace pelmar
