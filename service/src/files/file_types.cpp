/*
 * Recognises JPEG, PNG and PDF by their leading bytes and maps each kind to the media type and
 * extension it goes out under. file_type_of_media tries media_type_of on each kind, so the two
 * directions cannot disagree.
 */
#include "files/file_types.h"

namespace pelmar {

std::optional<FileType> file_type_of(std::string_view b) {
  if (b.size() >= 3 && b.substr(0, 3) == "\xFF\xD8\xFF") return FileType::Jpeg;
  if (b.size() >= 8 && b.substr(0, 8) == std::string_view("\x89PNG\r\n\x1a\n", 8)) return FileType::Png;
  // At the very start, so that the offsets inside the file count from its first byte.
  if (b.size() >= 5 && b.substr(0, 5) == "%PDF-") return FileType::Pdf;
  return std::nullopt;
}

const char* media_type_of(FileType type) {
  switch (type) {
    case FileType::Jpeg: return "image/jpeg";
    case FileType::Png: return "image/png";
    case FileType::Pdf: return "application/pdf";
  }
  // Reached only by a value outside the enum; a new kind needs a case here and a place in
  // file_type_of_media's list.
  return "application/octet-stream";
}

std::optional<FileType> file_type_of_media(std::string_view media_type) {
  for (auto t : {FileType::Jpeg, FileType::Png, FileType::Pdf})
    if (media_type == media_type_of(t)) return t;
  return std::nullopt;
}

const char* extension_of(FileType type) {
  switch (type) {
    case FileType::Jpeg: return "jpg";
    case FileType::Png: return "png";
    case FileType::Pdf: return "pdf";
  }
  return "bin";
}

}  // namespace pelmar
