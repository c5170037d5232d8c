#pragma once
// The interface's files, compiled into the executable Brotli-compressed and keyed by path.
#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "result.h"

namespace pelmar {

struct AssetEntry {
  std::string_view path;  // from the root of the origin, with a leading '/'
  const unsigned char* data;
  std::size_t compressed_size;
  std::size_t size;
};

class AssetTable {
 public:
  // Entries must be sorted by path (the generator writes them so).
  explicit AssetTable(std::span<const AssetEntry> entries) : entries_(entries) {}

  const AssetEntry* find(std::string_view path) const;
  // The entry a request path is answered with: the path itself, then with ".html",
  // then "/index.html", and finally the page itself so that any route opens the interface.
  const AssetEntry* resolve(std::string_view request_path) const;
  std::size_t size() const { return entries_.size(); }
  std::span<const AssetEntry> entries() const { return entries_; }

 private:
  std::span<const AssetEntry> entries_;
};

struct ServedAsset {
  std::string path;
  std::string_view media_type;
  std::vector<unsigned char> body;
  bool has_policy = false;
};

Result<std::vector<unsigned char>> decompress(const AssetEntry& entry);

// Answers a request path: decompressed body, media type from the served file's extension,
// and the content policy for HTML only.
Result<ServedAsset> serve(const AssetTable& table, std::string_view request_path);

// The table compiled into this executable (generated at build time from dist/).
AssetTable embedded_assets();

}  // namespace pelmar
