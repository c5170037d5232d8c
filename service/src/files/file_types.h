#pragma once
// The kinds of file the service keeps from outside, told from their first bytes only: never from
// a name or a type the sender gave.
#include <optional>
#include <string>
#include <string_view>

namespace pelmar {

enum class FileType { Jpeg, Png, Pdf };

std::optional<FileType> file_type_of(std::string_view bytes);
// `image/jpeg`, `image/png`, `application/pdf`: what the file is served back as.
const char* media_type_of(FileType type);
std::optional<FileType> file_type_of_media(std::string_view media_type);
// `jpg`, `png`, `pdf`.
const char* extension_of(FileType type);

}  // namespace pelmar
