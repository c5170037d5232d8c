#pragma once
// The service's secret keys live in files of their own in the data folder, made on the first
// start and readable by their owner only, so that a copied database gives none of them away.
#include <filesystem>
#include <string>

namespace pelmar {

// The 256-bit key of the file, made first when there is none. Throws when the file cannot be
// made or does not hold a key.
std::string load_or_create_key_file(const std::filesystem::path& path);

}  // namespace pelmar
