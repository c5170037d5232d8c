/*
 * Answers request paths from a sorted table of Brotli-compressed files. resolve picks an entry,
 * decompress restores its bytes, and serve joins both with the media type. Missing pages and
 * unreadable data come back as an Error.
 */
#include "asset_table.h"

#include <brotli/decode.h>

#include <algorithm>

#include "media_types.h"

namespace pelmar {

const AssetEntry* AssetTable::find(std::string_view path) const {
  // The binary search needs entries sorted by path and stops at the first one not less than the
  // key. Looking for "/b" among "/a" and "/c" stops at "/c", hence the equality test.
  const auto it = std::lower_bound(entries_.begin(), entries_.end(), path,
                                   [](const AssetEntry& e, std::string_view p) { return e.path < p; });
  return it != entries_.end() && it->path == path ? &*it : nullptr;
}

const AssetEntry* AssetTable::resolve(std::string_view request_path) const {
  // Query and fragment never name a file.
  const auto end = request_path.find_first_of("?#");
  // "/notes?x=1" becomes "/notes", then "/notes.html", "/notes/index.html" and "/index.html" are
  // tried in turn.
  const std::string path(request_path.substr(0, end));
  if (const auto* e = find(path)) return e;
  if (const auto* e = find(path + ".html")) return e;
  if (const auto* e = find(path + "/index.html")) return e;
  return find("/index.html");
}

Result<std::vector<unsigned char>> decompress(const AssetEntry& entry) {
  std::vector<unsigned char> out(entry.size);
  // Holds the buffer's capacity going in and the bytes written coming out, so a stream shorter
  // than the recorded size is rejected too.
  std::size_t decoded = entry.size;
  const auto status = BrotliDecoderDecompress(entry.compressed_size, entry.data, &decoded, out.data());
  if (status != BROTLI_DECODER_RESULT_SUCCESS || decoded != entry.size) {
    return Error{"données compressées illisibles pour " + std::string(entry.path)};
  }
  return out;
}

Result<ServedAsset> serve(const AssetTable& table, std::string_view request_path) {
  const AssetEntry* entry = table.resolve(request_path);
  if (entry == nullptr) return Error{"la page index.html manque dans les fichiers de l'interface"};
  auto body = decompress(*entry);
  if (!body) return Error{body.error()};
  ServedAsset served;
  served.path = std::string(entry->path);
  // Typed from the entry found, not the request: "/notes" answered by "/index.html" is HTML and
  // carries the policy.
  served.media_type = media_type_for(entry->path);
  served.body = std::move(body).value();
  served.has_policy = is_html(served.media_type);
  return served;
}

}  // namespace pelmar
