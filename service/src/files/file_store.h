#pragma once
// Kept files as DATA_DIR/files/{sha256}: named by their digest, never by anything a sender gave,
// written aside then renamed into place so that a crash leaves no half file. Records of every
// area (a folder's file, a document's version) hold a file by its digest, counted in the
// database in their own transaction; a file no record holds is removed.
#include <filesystem>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "store/store.h"

namespace pelmar {

class FileStore {
 public:
  explicit FileStore(std::filesystem::path dir);

  // Written until the caller's transaction has counted its hold (or given up): no removal runs
  // on the file meanwhile, even one that saw it held by nothing.
  class Pending {
   public:
    Pending(FileStore& store, std::string sha256) : store_(&store), sha256_(std::move(sha256)) {}
    Pending(Pending&& other) noexcept : store_(other.store_), sha256_(std::move(other.sha256_)) {
      other.store_ = nullptr;
    }
    Pending(const Pending&) = delete;
    ~Pending();
    const std::string& sha256() const { return sha256_; }

   private:
    FileStore* store_;
    std::string sha256_;
  };

  // Writes the bytes (once for the same content); throws std::runtime_error when the disk refuses.
  Pending put(std::string_view bytes);
  // Counts one more record holding the file, in the caller's transaction.
  static void hold(Db& db, const std::string& sha256);
  // Counts one record less; the caller then calls remove_if_unheld after its transaction.
  static void release(Db& db, const std::string& sha256);
  void remove_if_unheld(Store& store, const std::string& sha256);

  // The bytes, or nullopt when the file is not there.
  std::optional<std::string> read(const std::string& sha256) const;
  // Where the file is kept, for a reader that streams it (the archive of a folder).
  std::filesystem::path path_of(const std::string& sha256) const;

 private:
  std::filesystem::path dir_;
  std::mutex mutex_;
  std::multiset<std::string> pending_;
};

}  // namespace pelmar
